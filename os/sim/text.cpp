// The simulated machine's ANSI code page is Latin-1: what does not fit
// becomes '?', as a best-fit conversion would show it.
#include "os/text.h"

namespace os {

std::string WideToAnsi(const std::wstring& text) {
  std::string out;
  out.reserve(text.size());
  for (wchar_t c : text) {
    out += static_cast<unsigned long>(c) < 256 ? static_cast<char>(c) : '?';
  }
  return out;
}

std::wstring AnsiToWide(const std::string& text) {
  std::wstring out;
  out.reserve(text.size());
  for (char c : text) out += static_cast<wchar_t>(static_cast<unsigned char>(c));
  return out;
}

}  // namespace os
