// The connected-standby scenario (/cs).
#pragma once

#include <cstdint>

#include "core/test_config.h"
#include "core/wait.h"

// The shortest standby the cycle asks for, in seconds; the longest is
// kLongestWaitSeconds (core/wait.h). pwrtest and WDTF take the length as a
// plain number, and a zero, negative or enormous one must not become a
// standby without end: such a SleepTime is refused before the first cycle.
constexpr int32_t kShortestStandbySeconds = 1;

// Runs the cycles of the scenario; startMs is the 64-bit tick count at which
// the run began, against which TotalMinutes is measured.
void RunConnectedStandbyTest(const TestConfig& config, uint64_t startMs);
