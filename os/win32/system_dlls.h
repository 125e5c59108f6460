// DLLs from the system folder only. The programs run elevated, and Windows
// looks for a DLL that is not on its list of known DLLs in the program's
// folder first: a file of that name put beside the program would run with
// the administrator's rights. Header-only, so that the programs that link
// nothing of Vireo (TaskScheduler.exe, VireoReport.exe) use the same code.
#pragma once

#include <windows.h>

#include <string>

namespace os::win32 {

// The function of that name in a loaded module; null when either is missing.
template <typename Function>
Function FunctionIn(HMODULE module, const char* name) {
  if (module == nullptr) return nullptr;
  FARPROC found = GetProcAddress(module, name);
  // Through the generic function type, which is what GetProcAddress really
  // returns; a direct cast between unrelated function types draws a warning.
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(found));
}

// The system folder a 32-bit process sees (WOW64 takes it to SysWOW64 on
// 64-bit Windows), with no trailing backslash; empty when it cannot be read.
inline std::wstring SystemFolder() {
  UINT size = GetSystemDirectoryW(nullptr, 0);
  if (size == 0) return std::wstring();
  std::wstring folder(size, L'\0');
  UINT length = GetSystemDirectoryW(&folder[0], size);
  if (length == 0 || length >= size) return std::wstring();
  folder.resize(length);
  return folder;
}

// First thing in each entry point, before anything loads a DLL: every later
// search, the system's own on the program's behalf included, looks in the
// system folder only. Systems before Windows 8 may lack the call; there the
// current folder at least leaves the search.
inline void RestrictDllSearchToSystemFolder() {
  using SetDefaultDllDirectoriesFunction = BOOL(WINAPI*)(DWORD);
  auto setDefaultDllDirectories = FunctionIn<SetDefaultDllDirectoriesFunction>(
      GetModuleHandleW(L"kernel32.dll"), "SetDefaultDllDirectories");
  if (setDefaultDllDirectories != nullptr &&
      setDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32)) {
    return;
  }
  SetDllDirectoryW(L"");
}

// Loads a DLL from the system folder and from nowhere else. The libraries
// that are not known DLLs are loaded this way instead of being imported,
// since the loader resolves imports before any code of the program runs.
inline HMODULE LoadSystemLibrary(const wchar_t* name) {
  HMODULE module = LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (module != nullptr || GetLastError() != ERROR_INVALID_PARAMETER) return module;
  // A system without the search flags: the same file by its full path.
  std::wstring folder = SystemFolder();
  if (folder.empty()) return nullptr;
  return LoadLibraryW((folder + L"\\" + name).c_str());
}

// A function of a system DLL that the program does not import. The library
// stays loaded for the life of the process, so callers may keep the pointer.
template <typename Function>
Function LookUpSystemFunction(const wchar_t* library, const char* name) {
  return FunctionIn<Function>(LoadSystemLibrary(library), name);
}

}  // namespace os::win32
