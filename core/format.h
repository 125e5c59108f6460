// printf-style formatting that behaves the same in both builds: integers
// keep the widths of the 32-bit Windows program ("%ld" and "%u" are 32-bit,
// "%lld" 64-bit), and "%S" prints a wide string in the ANSI code page.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <type_traits>

class FormatArg {
 public:
  template <typename T, typename std::enable_if<std::is_integral<T>::value, int>::type = 0>
  FormatArg(T value)  // NOLINT: implicit on purpose, like printf's arguments
      : kind_(std::is_signed<T>::value ? Kind::Signed : Kind::Unsigned),
        integer_(static_cast<uint64_t>(static_cast<typename std::conditional<
                                           std::is_signed<T>::value, int64_t, uint64_t>::type>(value))) {}
  FormatArg(double value) : kind_(Kind::Double), double_(value) {}  // NOLINT
  FormatArg(const char* value) : kind_(Kind::Text), text_(value != nullptr ? value : "(null)") {}  // NOLINT
  FormatArg(const std::string& value) : kind_(Kind::Text), text_(value) {}  // NOLINT
  FormatArg(const wchar_t* value);       // NOLINT
  FormatArg(const std::wstring& value);  // NOLINT

  enum class Kind { Signed, Unsigned, Double, Text };
  Kind kind() const { return kind_; }
  uint64_t integer() const { return integer_; }
  double floating() const { return double_; }
  const std::string& text() const { return text_; }

 private:
  Kind kind_;
  uint64_t integer_ = 0;
  double double_ = 0;
  std::string text_;
};

std::string FormatText(const char* format, std::initializer_list<FormatArg> args);
