#include "os/dll_search.h"

#include "os/win32/windows_api.h"

namespace os {

void RestrictDllSearchToSystem() { win32::RestrictDllSearchToSystemFolder(); }

}  // namespace os
