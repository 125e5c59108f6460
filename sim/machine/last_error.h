// The last error of each thread of the simulated machine: the machine's
// failing calls set it, as Windows sets GetLastError.
#pragma once

#include <cstdint>

namespace sim {

void SetLastError(uint32_t code);
uint32_t LastError();

}  // namespace sim
