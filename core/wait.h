// Waits measured in the configuration's whole seconds.
#pragma once

#include <cstdint>

// The longest single wait: a day. The configuration's times are seconds typed
// by the operator and are never range-checked; a slip of the keyboard
// (-n 99999999) must not park an unattended test for years, and no real
// cycle sleeps or stays awake for more than a day at a time.
constexpr int32_t kLongestWaitSeconds = 24 * 60 * 60;

// Sleeps for the given seconds: zero or a negative value does not wait, and
// a value above kLongestWaitSeconds waits that long.
void WaitSeconds(int32_t seconds);
