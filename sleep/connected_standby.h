// The connected-standby scenario (/cs). RunConnectedStandbyTest is declared
// in sleep/scenarios.h; this is what it is made of.
#pragma once

#include <cstdint>

#include "core/wait.h"
#include "sleep/scenarios.h"

// The shortest standby the cycle asks for, in seconds; the longest is
// kLongestWaitSeconds (core/wait.h). pwrtest and WDTF take the length as a
// plain number, and a zero, negative or enormous one must not become a
// standby without end: such a SleepTime is refused before the first cycle.
constexpr int32_t kShortestStandbySeconds = 1;
