// The device check after a transition, as every scenario makes it: the
// delay, the rescan when asked, the check list and its comparison. The
// outcome goes into the cycle's row, which is written before anything that
// follows may end the test.
#pragma once

#include "core/results_file.h"
#include "core/test_config.h"

// True when the device list is unchanged.
bool CheckDevicesForCycle(const TestConfig& config, CycleResult* result);
