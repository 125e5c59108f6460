// Power seam: the process token's privileges, and the system calls that
// restart, shut down, hibernate or suspend the machine.
#pragma once

#include <cstdint>
#include <string>

namespace os {

// Which step of enabling a privilege failed, with the system's last error.
enum class PrivilegeStep {
  Enabled,         // the privilege is now enabled (or disabled) in the token
  Lookup,          // LookupPrivilegeValueW did not know the name
  Adjust,          // AdjustTokenPrivileges failed (also when no token opened)
  NotAllAssigned,  // the token does not hold the privilege at all
};

struct PrivilegeResult {
  PrivilegeStep step;
  uint32_t lastError;
};

PrivilegeResult EnableTokenPrivilege(const std::wstring& name, bool enable);

// ExitWindowsEx; true when the restart or shutdown has been started.
bool ExitWindows(uint32_t flags, uint32_t reason);

// SetSuspendState and SetSystemPowerState. Both return after the machine has
// resumed; true when the request was accepted.
bool SetSuspendState(bool hibernate, bool force, bool disableWakeEvents);
bool SetSystemPowerState(bool suspend, bool force);

// A message box without owner and with an OK button only; returns when it
// has been dismissed.
void ShowErrorBox(const std::wstring& text, const std::wstring& caption);

}  // namespace os
