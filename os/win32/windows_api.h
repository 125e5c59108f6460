// <windows.h> for the win32 side of the seam.
#pragma once

#include <windows.h>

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

namespace os::win32 {

// A function that older systems lack, looked up at run time in a module the
// process has already loaded; null when the module or the function is missing.
template <typename Function>
Function LookUpFunction(const wchar_t* module, const char* name) {
  HMODULE handle = GetModuleHandleW(module);
  if (handle == nullptr) return nullptr;
  FARPROC found = GetProcAddress(handle, name);
  // Through the generic function type, which is what GetProcAddress really
  // returns; a direct cast between unrelated function types draws a warning.
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(found));
}

}  // namespace os::win32
