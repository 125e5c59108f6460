// The reboot scenario (/r): one restart per process lifetime.
#pragma once

#include <cstdint>

#include "core/test_config.h"

void RunRebootTest(const TestConfig& config, int32_t testCount);
