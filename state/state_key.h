// The registry key that carries a reboot or S5 test across restarts.
#pragma once

#include <cstdint>

// Under HKEY_LOCAL_MACHINE.
constexpr const wchar_t* kStateKeyPath = L"SOFTWARE\\VESK\\AgingHalden";

// KEY_ALL_ACCESS in the native view: the 64-bit view for a 32-bit process on
// 64-bit Windows, else the 32-bit one (0xF013F or 0xF023F).
uint32_t StateKeyAccess();
// The view flag alone, as the key's deletion passes it.
uint32_t StateKeyView();
