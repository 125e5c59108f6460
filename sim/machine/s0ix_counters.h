// The platform's S0ix residency counters: five in the order of their block
// in physical memory, kept in s0ix_counters as five numbers in that order.
#pragma once

#include <cstdint>

namespace sim {

struct S0ixCounters {
  uint32_t s0ir = 0;
  uint32_t s0i1 = 0;
  uint32_t s0i2 = 0;
  uint32_t s0i3 = 0;
  uint32_t s0i0 = 0;
};
S0ixCounters ReadS0ixCounters();
void WriteS0ixCounters(const S0ixCounters& counters);

}  // namespace sim
