// The process token of the simulated machine. Settings: "token_privileges"
// (the privileges the token holds, comma-separated; default
// "SeShutdownPrivilege"), "token" ("unopenable": the token cannot be
// opened).
#pragma once

#include <string>

#include "os/power.h"

namespace sim {

// Enabling a privilege in the token, as far as it gets.
os::PrivilegeResult EnablePrivilege(const std::wstring& name);

}  // namespace sim
