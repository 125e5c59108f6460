// WDTF on the simulated machine: what its installer leaves in the registry,
// and msiexec installing it from the runtime package.
#pragma once

#include "os/process.h"

namespace sim {

// The product key with its values and the class keys in the native registry
// view; WDTF's COM classes then work.
void InstallWdtf();

// msiexec "/i" of WDTF's runtime package, found in the working directory.
void RunMsiexec(const os::LaunchRequest& request);

}  // namespace sim
