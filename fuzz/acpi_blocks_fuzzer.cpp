// The ACPI control device's answers: the method call's output block (the
// input's first 768 bytes, in a buffer of exactly that size), and the
// System-class devices among which the control device is found (the
// input's lines: a first byte of flags, then "enumerator|instance id").
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "os/device_classes.h"
#include "platform/acpi_blocks.h"
#include "fuzz/support/expect.h"

namespace {

std::vector<os::SystemClassDevice> Devices(const uint8_t* data, size_t size) {
  std::vector<os::SystemClassDevice> devices;
  size_t at = 0;
  while (at < size) {
    size_t end = at;
    while (end < size && data[end] != '\n') ++end;
    if (end > at) {
      os::SystemClassDevice device;
      device.enumeratorRead = (data[at] & 1) != 0;
      device.instanceIdRead = (data[at] & 2) != 0;
      std::wstring* field = &device.enumerator;
      for (size_t i = at + 1; i < end; ++i) {
        if (data[i] == '|' && field == &device.enumerator) {
          field = &device.instanceId;
        } else {
          *field += static_cast<wchar_t>(data[i]);
        }
      }
      devices.push_back(device);
    }
    at = end + 1;
  }
  return devices;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::unique_ptr<uint8_t[]> output(new uint8_t[kAcpiOutputSize]());
  std::memcpy(output.get(), data, std::min<size_t>(size, kAcpiOutputSize));
  AcpiResultValue(output.get());

  const AcpiDeviceKind kind = FindAcpiDeviceKind(Devices(data, size));
  FUZZ_EXPECT(kind == kNoAcpiDevice || kind == kZrkAcpiDevice || kind == kWmiAcpiDevice);

  uint32_t words[3] = {};
  std::memcpy(words, data, std::min(size, sizeof words));
  const bool host64 = size > 0 && (data[0] & 0x80) != 0;
  const std::vector<uint8_t> block = BuildAcpiInputBlock(words[0], words[1], host64, words[2]);
  FUZZ_EXPECT(block.size() == (host64 ? 24u : 20u));
  FUZZ_EXPECT(BuildAcpiArgumentEntry(words[1]).size() == kAcpiArgumentEntrySize);
  return 0;
}
