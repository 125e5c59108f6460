// The last error of each thread of the simulated machine.
#include "os/last_error.h"

#include "os/sim/power_platform.h"

namespace sim {
namespace {

thread_local uint32_t lastError = 0;

}  // namespace

void SetLastError(uint32_t code) { lastError = code; }

}  // namespace sim

namespace os {

uint32_t LastError() { return sim::lastError; }

}  // namespace os
