// Each battery's device answers the battery class I/O controls (tag,
// information, status) from the battery table as it is at that moment.
#pragma once

#include <vector>

#include "sim/machine/batteries.h"

namespace sim {

// Each battery's device is there unless it fails to open; the devices of
// batteries that have gone are removed.
void RegisterBatteryDevices(const std::vector<SimBattery>& batteries);

}  // namespace sim
