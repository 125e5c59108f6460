#include "sim/machine/environment.h"

#include "sim/machine/text_case.h"
#include "sim/machine/windows_paths.h"

namespace sim {
namespace {

bool Lookup(const std::wstring& name, std::wstring* value) {
  const std::wstring windows = WindowsDirectory();
  const std::wstring folded = LowerCaseAscii(name);
  if (folded == L"systemroot" || folded == L"windir") {
    *value = windows;
    return true;
  }
  if (folded == L"systemdrive") {
    *value = windows.substr(0, 2);
    return true;
  }
  return false;
}

}  // namespace

std::wstring ExpandEnvironment(const std::wstring& text) {
  std::wstring out;
  size_t at = 0;
  while (at < text.size()) {
    const size_t open = text.find(L'%', at);
    const size_t close = open == std::wstring::npos ? open : text.find(L'%', open + 1);
    if (close == std::wstring::npos) {
      out += text.substr(at);
      break;
    }
    out += text.substr(at, open - at);
    std::wstring value;
    if (Lookup(text.substr(open + 1, close - open - 1), &value)) {
      out += value;
      at = close + 1;
    } else {
      // The closing sign may open the next reference.
      out += text.substr(open, close - open);
      at = close;
    }
  }
  return out;
}

}  // namespace sim
