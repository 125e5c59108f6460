#include "os/power.h"

#include "os/win32/scoped_handle.h"
#include "os/win32/windows_api.h"

// <winuser.h> makes ExitWindows a macro of two arguments.
#undef ExitWindows

namespace os {

PrivilegeResult EnableTokenPrivilege(const std::wstring& name, bool enable) {
  // A token that cannot be opened is not reported here: the adjustment below
  // then fails on the missing handle and says so.
  HANDLE rawToken = nullptr;
  DWORD openError = ERROR_SUCCESS;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &rawToken)) {
    openError = GetLastError();
    rawToken = nullptr;
  }
  win32::ScopedKernelHandle token(rawToken);

  LUID luid{};
  if (!LookupPrivilegeValueW(nullptr, name.c_str(), &luid)) {
    return {PrivilegeStep::Lookup, GetLastError()};
  }
  if (!token.IsValid()) return {PrivilegeStep::Adjust, openError};

  TOKEN_PRIVILEGES privileges{};
  privileges.PrivilegeCount = 1;
  privileges.Privileges[0].Luid = luid;
  privileges.Privileges[0].Attributes = enable ? SE_PRIVILEGE_ENABLED : 0;
  if (!AdjustTokenPrivileges(token.Get(), FALSE, &privileges, sizeof(TOKEN_PRIVILEGES), nullptr,
                             nullptr)) {
    return {PrivilegeStep::Adjust, GetLastError()};
  }
  // Success with nothing changed: the token lacks the privilege.
  DWORD lastError = GetLastError();
  if (lastError == ERROR_NOT_ALL_ASSIGNED) return {PrivilegeStep::NotAllAssigned, lastError};
  return {PrivilegeStep::Enabled, ERROR_SUCCESS};
}

bool ExitWindows(uint32_t flags, uint32_t reason) { return ExitWindowsEx(flags, reason) != FALSE; }

bool SetSuspendState(bool hibernate, bool force, bool disableWakeEvents) {
  // powrprof.dll is not a known DLL: from the system folder, never imported.
  using SetSuspendStateFunction = BOOLEAN(WINAPI*)(BOOLEAN, BOOLEAN, BOOLEAN);
  static const auto setSuspendState =
      win32::LookUpSystemFunction<SetSuspendStateFunction>(L"powrprof.dll", "SetSuspendState");
  if (setSuspendState == nullptr) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return false;
  }
  return setSuspendState(hibernate ? TRUE : FALSE, force ? TRUE : FALSE,
                         disableWakeEvents ? TRUE : FALSE) != FALSE;
}

bool SetSystemPowerState(bool suspend, bool force) {
  return ::SetSystemPowerState(suspend ? TRUE : FALSE, force ? TRUE : FALSE) != FALSE;
}

void ShowErrorBox(const std::wstring& text, const std::wstring& caption) {
  MessageBoxW(nullptr, text.c_str(), caption.c_str(), MB_OK);
}

}  // namespace os
