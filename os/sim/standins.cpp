// The outside programs and devices that the simulator ships stand-ins for.
#include "os/sim/connected_standby.h"
#include "os/sim/internal.h"

namespace sim {

void RegisterBuiltins() {
  RegisterPwrtestStandIn();
  RegisterWdtfInstallerStandIn();
  RegisterMemDriverDevice();
}

}  // namespace sim
