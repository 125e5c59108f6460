// The S0ix residency block read from physical memory: 20 bytes, taken from
// the start of the input (zero-filled when shorter).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "os/little_endian.h"
#include "platform/s0ix.h"
#include "fuzz/support/expect.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint8_t block[kS0ixBlockSize] = {};
  std::memcpy(block, data, std::min(size, sizeof block));
  const S0ixResidency residency = ParseS0ixBlock(block);
  // The deepest state decides a standby: it must be the fourth counter.
  FUZZ_EXPECT(residency.s0i3 == GetLittleEndian32(block + 12));
  FUZZ_EXPECT(residency.s0i0 == GetLittleEndian32(block + 16));
  return 0;
}
