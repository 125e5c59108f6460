// The device check before a new test: a reference list of the devices, and
// the operator's word when some of them are not working.
#pragma once

#include "core/test_config.h"

// False when the test must not start: the reference list could not be made,
// or the operator declined to go on with abnormal devices.
bool RunDevicePrecheck(const TestConfig& config);

// Asks "Do you want to continue?" and reads one character: only n or N
// declines. Anything else, a bare Enter and the end of input (an unattended
// start has no one to answer) continue.
bool OperatorWantsToContinue();
