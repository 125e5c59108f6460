// The S4 scenario's hibernation through the power API, woken by a timer.
#pragma once

#include <cstdint>

#include "core/test_config.h"

// Arms a resume-capable timer for dueTime (100-nanosecond units, negative:
// relative to now), hibernates the machine and returns once the timer has
// fired after the resume.
void WaitWithWakeTimer(int64_t dueTime);

// The due time of a hibernation of the given seconds, bounded so that the
// machine always has a wake-up source that fires, and fires within a day.
int64_t HibernationDueTime(int32_t sleepSeconds);

void RunHibernateTest(const TestConfig& config, uint64_t startMs);
