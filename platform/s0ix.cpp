#include "platform/s0ix.h"

#include "core/log.h"
#include "os/little_endian.h"
#include "platform/mem_driver.h"

namespace {

void PrintShare(const char* format, const char* label, uint32_t counter, uint32_t total) {
  if (total == 0) {
    // Nothing counted (or a sum that wrapped to exactly zero): a share of
    // nothing has no value, and "inf"/"nan" would read like a measurement.
    LogLine("%s: 0x%x, n/a\n", label, counter);
    return;
  }
  LogLine(format, counter, static_cast<double>(counter) * 100.0 / static_cast<double>(total));
}

}  // namespace

S0ixResidency ParseS0ixBlock(const uint8_t (&block)[kS0ixBlockSize]) {
  return {GetLittleEndian32(block), GetLittleEndian32(block + 4), GetLittleEndian32(block + 8),
          GetLittleEndian32(block + 12), GetLittleEndian32(block + 16)};
}

uint32_t PrintS0ixResidency(S0ixResidency* read) {
  if (!OpenPhysicalMemoryDriver()) {
    LogRed("Initialize Fail \n");
    return 0;
  }
  uint8_t block[kS0ixBlockSize] = {};
  if (ReadPhysicalMemory(kS0ixCounterAddress, block, kS0ixBlockSize, 1) == 0) {
    LogRed("Read Physical Memory Error!\n");
    ClosePhysicalMemoryDriver();
    return 0;
  }
  ClosePhysicalMemoryDriver();
  S0ixResidency counters = ParseS0ixBlock(block);
  if (read != nullptr) *read = counters;
  // The hardware's counters are 32-bit, and so is their sum.
  uint32_t total = counters.s0ir + counters.s0i1 + counters.s0i2 + counters.s0i3 + counters.s0i0;
  LogLine("Total: 0x%x\n", total);
  PrintShare("S0ir: 0x%x, %.2f%%\n", "S0ir", counters.s0ir, total);
  PrintShare("S0i0: 0x%x, %.2f%%\n", "S0i0", counters.s0i0, total);
  PrintShare("S0i1: 0x%x, %.2f%%\n", "S0i1", counters.s0i1, total);
  PrintShare("S0i2: 0x%x, %.2f%%\n", "S0i2", counters.s0i2, total);
  PrintShare("S0i3: 0x%x, %.2f%%\n", "S0i3", counters.s0i3, total);
  return counters.s0i3;
}

void ResetS0ixCounters() {
  if (!OpenPhysicalMemoryDriver()) {
    LogRed("Initialize Fail \n");
    return;
  }
  const uint8_t zeros[kS0ixBlockSize] = {};
  if (WritePhysicalMemory(kS0ixCounterAddress, zeros, kS0ixBlockSize, 1) == 0) {
    LogRed("Write Physical Memory Error!\n");
  }
  ClosePhysicalMemoryDriver();
}
