// The outside programs and devices that the simulator ships stand-ins for.
#include "os/sim/internal.h"

namespace sim {

void RegisterBuiltins() {}

}  // namespace sim
