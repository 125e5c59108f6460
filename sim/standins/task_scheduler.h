// TaskScheduler.exe on the simulated machine: it keeps the program to start
// at logon in the machine directory, where the boot runner finds it.
#pragma once

#include "os/process.h"

namespace sim {

void RunTaskScheduler(const os::LaunchRequest& request);

}  // namespace sim
