#include "os/environment.h"

#include <vector>

#include "os/win32/windows_api.h"

namespace os {

// The result counts the terminating NUL; a buffer too small gives the size
// it needs instead. The environment may grow between the two calls.
// https://learn.microsoft.com/windows/win32/api/processenv/nf-processenv-expandenvironmentstringsw
bool ExpandEnvironmentVariables(const std::wstring& text, std::wstring* expanded) {
  DWORD needed = ExpandEnvironmentStringsW(text.c_str(), nullptr, 0);
  for (int attempt = 0; attempt < 2 && needed != 0; ++attempt) {
    std::vector<wchar_t> buffer(needed);
    DWORD written = ExpandEnvironmentStringsW(text.c_str(), buffer.data(), needed);
    if (written == 0) return false;
    if (written <= needed) {
      expanded->assign(buffer.data());
      return true;
    }
    needed = written;
  }
  return false;
}

}  // namespace os
