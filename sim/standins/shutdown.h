// shutdown.exe on the simulated machine. "/r" restarts, "/s" powers off
// (also with "/hybrid" or "/f"), "/h" hibernates; "/t N" delays a restart or
// power-off by N seconds, 30 when not given. The machine remembers a
// scheduled restart in its directory and goes down when its time has come.
#pragma once

#include "os/process.h"

namespace sim {

void RunShutdown(const os::LaunchRequest& request);

}  // namespace sim
