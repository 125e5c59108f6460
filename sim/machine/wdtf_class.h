// WDTF's COM classes work on the simulated machine while the WDTF2 class is
// registered: its CLSID key in the native registry view, as WDTF's installer
// leaves it.
#pragma once

namespace sim {

constexpr const wchar_t* kWdtf2ClassKey =
    L"SOFTWARE\\Classes\\CLSID\\{0D972387-817B-46E7-913F-E9993FF401EB}";

bool Wdtf2Registered();

}  // namespace sim
