// The S5 scenario (/s5): one shutdown per process lifetime.
#pragma once

#include <cstdint>

#include "core/test_config.h"

void RunShutdownTest(const TestConfig& config, int32_t testCount);
