// The S5 cycle's forced shutdown through the power API (/API).
#pragma once

#include <cstdint>

#include "core/test_config.h"

// Saves the test state (and registers the logon task before the first
// shutdown), then returns once the forced shutdown has been started. A
// missing privilege or a refused shutdown ends the test.
void ShutdownSystem(const TestConfig& config, int32_t testCount);
