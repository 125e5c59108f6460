// The connected-standby scenario (/cs). RunConnectedStandbyTest is declared
// in sleep/scenarios.h; this is what it is made of.
#pragma once

#include <cstdint>

#include "sleep/scenarios.h"

// The standby lengths the cycle accepts, in seconds: pwrtest and WDTF are
// given the length as a number, and neither may be asked for a standby
// without end.
constexpr int32_t kShortestStandbySeconds = 1;
