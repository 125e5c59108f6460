#include "sim/machine/utf8.h"

#include "os/utf8.h"

namespace sim {

std::string Utf8(const std::wstring& text) { return os::Utf8FromWide(text); }

std::wstring Widen(const std::string& utf8) {
  std::wstring out;
  for (size_t i = 0; i < utf8.size();) {
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    unsigned long u = c;
    size_t extra = c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    if (extra > 0) u = c & (extra == 2 ? 0x0F : 0x1F);
    for (size_t k = 1; k <= extra && i + k < utf8.size(); ++k) {
      u = (u << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    }
    out += static_cast<wchar_t>(u);
    i += extra + 1;
  }
  return out;
}

}  // namespace sim
