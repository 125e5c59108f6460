// Scenario lines that carry the local date and time in their own text: the
// format begins with "%.4d-%.2d-%.2d %.2d:%.2d:%.2d" (year to second).
#pragma once

#include "core/log.h"
#include "os/clock.h"

template <typename... Args>
void LogDatedLine(const char* format, const Args&... args) {
  os::LocalTime t = os::GetLocalTime();
  LogLine(format, t.year, t.month, t.day, t.hour, t.minute, t.second, args...);
}
