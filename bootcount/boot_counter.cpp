#include "bootcount/boot_counter.h"

#include "os/little_endian.h"
#include "os/process.h"
#include "os/registry.h"
#include "state/state_key.h"

int32_t IsWow64() { return os::IsWow64Process(); }

void CountBoot() {
  os::RegKey key;
  if (os::RegOpenKey(os::RegRoot::LocalMachine, kStateKeyPath, NativeAccessFor(IsWow64() == 1), &key) != 0) return;
  uint32_t counter = 1;
  uint32_t size = 0;
  os::RegQueryValue(key, L"RebootCount", nullptr, nullptr, &size);
  uint8_t bytes[4] = {};
  // Only a 4-byte value is a count; anything else starts again at 1.
  if (size == 4 && os::RegQueryValue(key, L"RebootCount", nullptr, bytes, &size) == 0) {
    counter = GetLittleEndian32(bytes) + 1;  // wraps from 0xFFFFFFFF to 0
  }
  PutLittleEndian32(bytes, counter);
  os::RegSetValue(key, L"RebootCount", os::kRegDword, bytes, 4);
}
