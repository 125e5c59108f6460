#include "core/text_file.h"

#include <algorithm>
#include <cstring>

#include "core/log_stream.h"

namespace {

constexpr int kEndOfFile = -1;
// The C runtime's text mode takes this byte for the end of the file.
constexpr int kCtrlZ = 0x1A;

}  // namespace

TextFileReader::TextFileReader(const std::wstring& path)
    : file_(os::OpenFile(path, os::OpenMode::Read)) {}

int TextFileReader::PeekByte() {
  if (position_ == size_) {
    if (ended_) return kEndOfFile;
    size_ = file_.Read(chunk_, sizeof chunk_);
    position_ = 0;
    if (size_ == 0) {
      ended_ = true;
      return kEndOfFile;
    }
  }
  return static_cast<unsigned char>(chunk_[position_]);
}

int TextFileReader::NextByte() {
  int c = PeekByte();
  if (c != kEndOfFile) ++position_;
  return c;
}

int TextFileReader::NextCharacter() {
  int c = NextByte();
  if (c == kCtrlZ) {
    // Everything after it stays unread, however often the file is read on.
    ended_ = true;
    position_ = size_;
    return kEndOfFile;
  }
  // Only the pair becomes a line feed; a carriage return on its own stays.
  if (c == '\r' && PeekByte() == '\n') return NextByte();
  return c;
}

// The bytes up to the next line feed, carriage return or end-of-file mark
// are taken as one run; those three go one at a time.
bool TextFileReader::ReadLine(std::string* line, size_t bufferSize) {
  line->clear();
  while (line->size() + 1 < bufferSize) {
    if (PeekByte() == kEndOfFile) break;
    const char* from = chunk_ + position_;
    const size_t room = std::min(size_ - position_, bufferSize - 1 - line->size());
    const char* end = from + room;
    if (const void* feed = std::memchr(from, '\n', room)) end = static_cast<const char*>(feed);
    if (const void* ret = std::memchr(from, '\r', static_cast<size_t>(end - from))) {
      end = static_cast<const char*>(ret);
    }
    if (const void* mark = std::memchr(from, kCtrlZ, static_cast<size_t>(end - from))) {
      end = static_cast<const char*>(mark);
    }
    line->append(from, end);
    position_ += static_cast<size_t>(end - from);
    if (position_ == size_ || line->size() + 1 >= bufferSize) continue;
    const int c = NextCharacter();
    if (c == kEndOfFile) break;
    line->push_back(static_cast<char>(c));
    if (c == '\n') break;
  }
  return !line->empty();
}

bool WriteTextFile(const std::wstring& path, const std::string& text) {
  os::File file = os::OpenFile(path, os::OpenMode::WriteTruncate);
  if (!file.IsOpen()) return false;
  std::string stored = ToTextMode(text);
  return file.Write(stored.data(), stored.size());
}
