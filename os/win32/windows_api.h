// <windows.h> for the win32 side of the seam.
#pragma once

#include <windows.h>

#include "os/win32/system_dlls.h"

// The A/W macros of <windows.h> would silently rename the seam's own
// functions in this build only (os::DeleteFile would be defined as
// os::DeleteFileW and the callers above the seam would not link), so the
// clashing names are undone; calls into Win32 spell out the W functions.
#undef CopyFile
#undef DeleteFile
#undef RegCreateKey
#undef RegDeleteKey
#undef RegDeleteKeyEx
#undef RegOpenKey
#undef RegQueryValue
#undef RegSetValue
#undef SetConsoleTitle

namespace os::win32 {

// A function that older systems lack, looked up at run time in a module the
// process has already loaded; null when the module or the function is missing.
// Functions of DLLs the program does not import: LookUpSystemFunction.
template <typename Function>
Function LookUpFunction(const wchar_t* module, const char* name) {
  return FunctionIn<Function>(GetModuleHandleW(module), name);
}

}  // namespace os::win32
