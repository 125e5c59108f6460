// Time on the simulated machine is its virtual clock.
#include "os/clock.h"

#include "sim/machine/clock.h"

namespace os {

LocalTime GetLocalTime() { return sim::LocalTimeNow(); }

uint32_t TickCount() { return static_cast<uint32_t>(sim::MsSinceBoot()); }

uint64_t TickCount64() { return sim::MsSinceBoot(); }

void SleepMs(uint32_t milliseconds) { sim::AdvanceMs(milliseconds); }

uint64_t SystemTimeAsFileTime() { return sim::FileTimeNow(); }

}  // namespace os
