// When a reboot or S5 test last asked for its restart, kept in the state key
// ("RestartTime", a string "2014-06-30T09:30:05" of local time), so that the
// next lifetime can tell how long the machine took to come back.
#pragma once

#include <optional>

#include "os/clock.h"

void SaveRestartTime(const os::LocalTime& time);
// None when the value is missing or is no such time.
std::optional<os::LocalTime> LoadRestartTime();
