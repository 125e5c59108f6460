// The saved state of a reboot or S5 test as a damaged disk, an operator or
// another program may leave it: the input is a run of values, each one byte
// naming it (from the names the program reads, or one it does not know),
// one byte of registry type, one byte of length, then that many bytes. A
// name given again replaces its value, as a second write would: the key is
// written once with what stands last, since the program reads only that.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "core/test_config.h"
#include "os/registry.h"
#include "sim/machine/process_exit.h"
#include "state/state_key.h"
#include "state/test_state.h"
#include "fuzz/support/fuzz_machine.h"

namespace {

const wchar_t* const kValueNames[] = {
    L"RebootEnabled", L"S5Enabled",  L"CheckDeviceEnabled", L"RescanEnabled",
    L"CheckDeviceFailContinue", L"Cycle", L"TestCount", L"NonSleepTime",
    L"SleepTime", L"Manual", L"Hybrid", L"UseShutdown",
    L"DelayTime", L"SkipEnabled", L"RebootCount", L"Factory",
    L"LogFileName", L"Unknown"};
constexpr size_t kNameCount = sizeof kValueNames / sizeof kValueNames[0];

struct Value {
  uint32_t type;
  const uint8_t* data;
  uint32_t size;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzmachine::Prepare();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzmachine::StartFreshMachine();
  {
    os::RegKey key;
    if (os::RegCreateKey(os::RegRoot::LocalMachine, kStateKeyPath, StateKeyAccess(), &key) != 0) {
      return 0;
    }
    std::optional<Value> last[kNameCount];
    size_t at = 0;
    while (at + 3 <= size) {
      const size_t name = data[at] % kNameCount;
      const uint32_t type = data[at + 1];
      size_t length = data[at + 2];
      at += 3;
      if (length > size - at) length = size - at;
      last[name] = Value{type, data + at, static_cast<uint32_t>(length)};
      at += length;
    }
    for (size_t name = 0; name < kNameCount; ++name) {
      if (last[name]) {
        os::RegSetValue(key, kValueNames[name], last[name]->type, last[name]->data, last[name]->size);
      }
    }
  }
  TestConfig config;
  int32_t testCount = 0;
  try {
    LoadTestState(&config, &testCount);
  } catch (const sim::ProcessExit&) {
    // A count that does not match ends the test: an orderly end.
  }
  return 0;
}
