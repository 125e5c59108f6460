// Clock seam: local time, tick counts and sleeping.
#pragma once

#include <cstdint>

namespace os {

struct LocalTime {
  int year;
  int month;
  int day;
  int hour;
  int minute;
  int second;
  int milliseconds;
};

LocalTime GetLocalTime();

// Milliseconds since the machine started (GetTickCount, wraps after ~49 days).
uint32_t TickCount();
// The same without wrapping (GetTickCount64).
uint64_t TickCount64();

void SleepMs(uint32_t milliseconds);

// The system time (UTC) in 100-nanosecond units since 1601, as a FILETIME
// holds it and as Windows records its last clean shutdown.
uint64_t SystemTimeAsFileTime();

}  // namespace os
