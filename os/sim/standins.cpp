// The outside programs and devices that the simulator ships stand-ins for.
#include "os/sim/connected_standby.h"
#include "os/sim/internal.h"
#include "os/sim/power_platform.h"
#include "os/sim/restarts.h"

namespace sim {

void RegisterBuiltins() {
  RegisterPwrtestStandIn();
  RegisterWdtfInstallerStandIn();
  RegisterMemDriverDevice();
  RegisterAcpiControlDevice();
  RegisterRestartStandIns();
}

}  // namespace sim
