// Restart, shutdown and hibernation through the power API (/API), with the
// shutdown privilege they need. Every failure cleans up the test and ends
// the process with kTestAbortedExitCode.
#pragma once

#include <cstdint>

#include "core/test_config.h"

// 1 when the privilege is enabled (or disabled) in the process token; 0
// after reporting in red why not.
int32_t EnablePrivilege(const wchar_t* name, int32_t enable);

// Returns once the forced reboot has been started.
void RebootSystem();

// Saves the test state (and registers the logon task before the first
// shutdown), then returns once the forced shutdown has been started.
void ShutdownSystem(const TestConfig& config, int32_t testCount);

// Mode 0 hibernates, any other value asks for standby; returns when the
// machine has resumed. Wake events stay enabled so that a timer can wake it.
void HibernateSystem(uint8_t mode);
