#include "sleep/dated_line.h"

#include "core/format.h"
#include "os/clock.h"

std::string DateTimeStamp() {
  os::LocalTime t = os::GetLocalTime();
  return FormatText("%.4d-%.2d-%.2d %.2d:%.2d:%.2d",
                    {t.year, t.month, t.day, t.hour, t.minute, t.second});
}
