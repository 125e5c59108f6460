// The S0ix residency counters: five 32-bit counters, one per idle state of
// connected standby, in a 20-byte block of physical memory.
#pragma once

#include <cstdint>

constexpr uint32_t kS0ixCounterAddress = 0xFED03080;
constexpr uint32_t kS0ixBlockSize = 20;

// In the order of the block.
struct S0ixResidency {
  uint32_t s0ir;
  uint32_t s0i1;
  uint32_t s0i2;
  uint32_t s0i3;
  uint32_t s0i0;
};

// The block as the hardware lays it out: little-endian counters.
S0ixResidency ParseS0ixBlock(const uint8_t (&block)[kS0ixBlockSize]);

// Prints the total and each state's share, and returns the S0i3 counter:
// non-zero when the deepest idle state was reached; 0 also when the
// counters cannot be read.
uint32_t PrintS0ixResidency(S0ixResidency* read = nullptr);
void ResetS0ixCounters();
