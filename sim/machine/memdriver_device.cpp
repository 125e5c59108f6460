#include "sim/machine/memdriver_device.h"

#include <cstdlib>
#include <cstring>

#include "os/little_endian.h"
#include "sim/machine/device_handlers.h"
#include "sim/machine/s0ix_counters.h"
#include "sim/machine/services.h"
#include "sim/machine/settings.h"

namespace sim {
namespace {

constexpr uint32_t kQueryUnload = 0x9C402004;
constexpr uint32_t kReadMemory = 0x9C406104;
constexpr uint32_t kWriteMemory = 0x9C40A108;
constexpr uint32_t kHeaderSize = 16;
constexpr uint64_t kCounterBlockAddress = 0xFED03080;
constexpr uint32_t kCounterBlockSize = 20;

void CountersToBytes(const S0ixCounters& counters, uint8_t* block) {
  PutLittleEndian32(block, counters.s0ir);
  PutLittleEndian32(block + 4, counters.s0i1);
  PutLittleEndian32(block + 8, counters.s0i2);
  PutLittleEndian32(block + 12, counters.s0i3);
  PutLittleEndian32(block + 16, counters.s0i0);
}

S0ixCounters BytesToCounters(const uint8_t* block) {
  S0ixCounters counters;
  counters.s0ir = GetLittleEndian32(block);
  counters.s0i1 = GetLittleEndian32(block + 4);
  counters.s0i2 = GetLittleEndian32(block + 8);
  counters.s0i3 = GetLittleEndian32(block + 12);
  counters.s0i0 = GetLittleEndian32(block + 16);
  return counters;
}

struct Transfer {
  uint32_t offset;  // within the counter block
  uint32_t length;
};

// The transfer the header asks for, when it lies inside the counter block.
bool MappedTransfer(const uint8_t* header, Transfer* transfer) {
  uint64_t address = static_cast<uint64_t>(GetLittleEndian32(header + 4)) << 32 | GetLittleEndian32(header);
  uint64_t length = static_cast<uint64_t>(GetLittleEndian32(header + 8)) * GetLittleEndian32(header + 12);
  if (address < kCounterBlockAddress || length == 0) return false;
  uint64_t offset = address - kCounterBlockAddress;
  if (offset + length > kCounterBlockSize) return false;
  *transfer = {static_cast<uint32_t>(offset), static_cast<uint32_t>(length)};
  return true;
}

bool HandleControl(uint32_t code, const void* input, uint32_t inputSize, void* output,
                   uint32_t outputSize, uint32_t* returned) {
  *returned = 0;
  const uint8_t* in = static_cast<const uint8_t*>(input);
  uint8_t block[kCounterBlockSize];
  CountersToBytes(ReadS0ixCounters(), block);
  Transfer transfer{};
  switch (code) {
    case kQueryUnload: {
      if (output == nullptr || outputSize < 4) return false;
      uint32_t unload = static_cast<uint32_t>(
          std::strtoul(GetSetting(kMemDriverUnloadSetting, "0").c_str(), nullptr, 10));
      PutLittleEndian32(static_cast<uint8_t*>(output), unload);
      *returned = 4;
      return true;
    }
    case kReadMemory:
      if (in == nullptr || inputSize != kHeaderSize || !MappedTransfer(in, &transfer)) return false;
      if (output == nullptr || outputSize < transfer.length) return false;
      std::memcpy(output, block + transfer.offset, transfer.length);
      *returned = transfer.length;
      return true;
    case kWriteMemory:
      if (in == nullptr || inputSize < kHeaderSize || !MappedTransfer(in, &transfer)) return false;
      if (inputSize != kHeaderSize + transfer.length) return false;
      std::memcpy(block + transfer.offset, in + kHeaderSize, transfer.length);
      WriteS0ixCounters(BytesToCounters(block));
      return true;
    default:
      return false;
  }
}

}  // namespace

void RegisterMemDriverDevice() {
  if (MemDriverRunning()) {
    RegisterDevice(L"\\\\.\\MemDriver", HandleControl);
  } else {
    RegisterDevice(L"\\\\.\\MemDriver", DeviceHandler());
  }
}

}  // namespace sim
