// The outside programs that the simulator ships stand-ins for.
#include "os/sim/internal.h"

namespace sim {

void RegisterBuiltinStandIns() {}

}  // namespace sim
