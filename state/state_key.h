// The registry key that carries a reboot or S5 test across restarts, shared
// by Vireo and VireoCheck. What VireoCheck takes from here is constant, so
// it links nothing of Vireo.
#pragma once

#include <cstdint>

#include "os/registry.h"

// Under HKEY_LOCAL_MACHINE.
constexpr const wchar_t* kStateKeyPath = L"SOFTWARE\\VESK\\AgingHalden";

// The native view: the 64-bit view for a 32-bit process on 64-bit Windows,
// else the 32-bit one.
constexpr uint32_t NativeViewFor(bool isWow64) {
  return isWow64 ? os::kKeyWow64_64Key : os::kKeyWow64_32Key;
}
// KEY_ALL_ACCESS in the native view (0xF013F or 0xF023F).
constexpr uint32_t NativeAccessFor(bool isWow64) {
  return os::kKeyAllAccess | NativeViewFor(isWow64);
}

// The same for this process (AppState.IsWow64).
uint32_t StateKeyAccess();
// The view flag alone, as the key's deletion passes it.
uint32_t StateKeyView();
