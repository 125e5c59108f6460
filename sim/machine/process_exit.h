// How a process of the simulated machine ends. The code of the last end is
// written to last_exit_code with all its 32 bits, which a Linux exit status
// cannot carry.
#pragma once

#include <cstdint>

namespace sim {

// In tests, ending the process throws ProcessExit instead.
struct ProcessExit {
  uint32_t code;
};
void TrapProcessExit(bool trap);

[[noreturn]] void EndProcess(uint32_t code);

// The code of the last end of a process of this machine.
uint32_t LastExitCode();

}  // namespace sim
