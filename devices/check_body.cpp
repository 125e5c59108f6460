#include "devices/check_body.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace {

size_t ByteOf(char c) { return static_cast<unsigned char>(c); }

}  // namespace

size_t CheckBody::Find(std::string_view needle, size_t from) const {
  std::string_view body = View();
  if (from > body.size()) return npos;
  if (needle.size() < 4) return body.find(needle, from);
  auto found = std::search(body.begin() + static_cast<std::ptrdiff_t>(from), body.end(),
                           std::boyer_moore_horspool_searcher(needle.begin(), needle.end()));
  return found == body.end() ? npos : static_cast<size_t>(found - body.begin());
}

size_t CheckBody::FindName(std::string_view name) {
  // An occurrence that starts inside the front has its first bytes there, up
  // to the front's end; so when byte k of the name is missing from the
  // front, no occurrence starts more than k bytes before the front's end.
  size_t k = 0;
  while (k < name.size() && frontBytes_[ByteOf(name[k])]) ++k;
  size_t from = k < name.size() && frontEnd_ > k ? frontEnd_ - k : 0;
  size_t found = Find(name, from);
  if (found != npos && found > frontEnd_) {
    for (char c : View().substr(frontEnd_, found - frontEnd_)) frontBytes_.set(ByteOf(c));
    frontEnd_ = found;
  }
  return found;
}

void CheckBody::Erase(size_t from, size_t to) {
  if (to > size()) to = size();
  if (from >= to) return;
  size_t count = to - from;
  if (from < frontEnd_) frontEnd_ -= std::min(to, frontEnd_) - from;
  if (from < size() - to) {
    std::memmove(&text_[start_ + count], &text_[start_], from);
    start_ += count;
  } else {
    text_.erase(start_ + from, count);
  }
}
