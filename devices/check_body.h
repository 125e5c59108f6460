// The check list's text while the comparison cuts matched devices out of
// it. What is left of the matched devices piles up at the front and would be
// searched again for every further device; the body remembers which bytes
// that front holds, so that a name with a byte the front lacks is looked for
// only where it can start. A cut moves whichever side of it is shorter.
#pragma once

#include <bitset>
#include <string>
#include <string_view>

class CheckBody {
 public:
  static constexpr size_t npos = std::string_view::npos;

  explicit CheckBody(std::string text) : text_(std::move(text)) {}

  std::string_view View() const { return std::string_view(text_).substr(start_); }
  size_t size() const { return text_.size() - start_; }

  // The first occurrence of a device name in the whole body; npos when none.
  size_t FindName(std::string_view name);
  // The first occurrence of needle at or after from; npos when none.
  size_t Find(std::string_view needle, size_t from) const;

  // Removes the characters from..to (to not included).
  void Erase(size_t from, size_t to);

 private:
  std::string text_;
  size_t start_ = 0;
  // Every byte of the body before frontEnd_ is one of frontBytes_.
  size_t frontEnd_ = 0;
  std::bitset<256> frontBytes_;
};
