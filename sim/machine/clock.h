// Virtual time: the clock is a number in the machine directory and a sleep
// moves it on at once. A new machine starts on the morning of 2014-06-30,
// booted a minute earlier.
#pragma once

#include <cstdint>

#include "os/clock.h"

namespace sim {

uint64_t NowMs();          // since 1970-01-01 00:00:00 local time
// The same as a FILETIME; the machine keeps no time zone, so its clock is
// taken for UTC.
uint64_t FileTimeNow();
uint64_t MsSinceBoot();    // tick count
os::LocalTime LocalTimeNow();
void AdvanceMs(uint64_t milliseconds);
void SetLocalTime(const os::LocalTime& time);
// A boot sets the tick count back to zero.
void Boot();
// Another process may have moved the clock since this one last read it.
void ForgetClock();

}  // namespace sim
