// pwrtest on the simulated machine: "/cs /c:N /p:S" performs N connected
// standbys of S seconds each and leaves pwrtestlog.xml in its working
// directory with the number that reached the deepest idle state.
#pragma once

#include "os/process.h"

namespace sim {

void RunPwrtest(const os::LaunchRequest& request);

}  // namespace sim
