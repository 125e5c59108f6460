#include "sim/machine/battery_devices.h"

#include <cstring>
#include <mutex>

#include "os/errors.h"
#include "os/little_endian.h"
#include "os/registry.h"
#include "sim/machine/device_handlers.h"
#include "sim/machine/last_error.h"

namespace sim {
namespace {

constexpr uint32_t kQueryTag = 0x294040;
constexpr uint32_t kQueryInformation = 0x294044;
constexpr uint32_t kQueryStatus = 0x29404C;
constexpr uint32_t kSystemBattery = 0x80000000;
constexpr uint32_t kShortTerm = 0x20000000;
constexpr uint32_t kOnLine = 0x1;
constexpr uint32_t kDischarging = 0x2;
constexpr uint32_t kCharging = 0x4;
constexpr uint32_t kCritical = 0x8;
constexpr uint32_t kVoltageMv = 7400;

uint32_t PowerStateOf(const SimBattery& battery) {
  uint32_t state = 0;
  if (battery.online) state |= kOnLine;
  if (battery.rateMw < 0 && battery.remainingCapacity < battery.fullCapacity) state |= kCharging;
  if (battery.rateMw > 0 && battery.remainingCapacity > 0) state |= kDischarging;
  if (battery.remainingCapacity <= battery.criticalCapacity) state |= kCritical;
  return state;
}

uint32_t CapabilitiesOf(const SimBattery& battery) {
  if (battery.kind == "short_term") return kSystemBattery | kShortTerm;
  if (battery.kind == "other") return 0;
  return kSystemBattery;
}

bool Fail(uint32_t error) {
  SetLastError(error);
  return false;
}

uint32_t TagOf(size_t index) { return static_cast<uint32_t>(index) + 1; }

// The battery at index as it is now; false when it has gone.
bool CurrentBattery(size_t index, SimBattery* battery) {
  std::vector<SimBattery> batteries = Batteries();
  if (index >= batteries.size()) return false;
  *battery = batteries[index];
  return true;
}

bool AnswerControl(size_t index, uint32_t code, const void* input, uint32_t inputSize,
                   void* output, uint32_t outputSize, uint32_t* returned) {
  *returned = 0;
  SimBattery battery;
  if (!CurrentBattery(index, &battery)) return Fail(os::kErrorFileNotFound);
  const uint8_t* in = static_cast<const uint8_t*>(input);
  uint8_t* out = static_cast<uint8_t*>(output);
  switch (code) {
    case kQueryTag: {
      if (in == nullptr || inputSize < 4) return Fail(os::kErrorInvalidParameter);
      if (out == nullptr || outputSize < 4) return Fail(os::kErrorInsufficientBuffer);
      if (battery.fail == "tag") return Fail(os::kErrorGenFailure);
      PutLittleEndian32(out, battery.fail == "zero_tag" ? 0 : TagOf(index));
      *returned = 4;
      return true;
    }
    case kQueryInformation: {
      if (in == nullptr || inputSize < 12) return Fail(os::kErrorInvalidParameter);
      if (GetLittleEndian32(in) != TagOf(index)) return Fail(os::kErrorFileNotFound);
      if (GetLittleEndian32(in + 4) != 0) return Fail(os::kErrorInvalidFunction);
      if (out == nullptr || outputSize < 36) return Fail(os::kErrorInsufficientBuffer);
      if (battery.fail == "information") return Fail(os::kErrorGenFailure);
      std::memset(out, 0, 36);
      PutLittleEndian32(out, CapabilitiesOf(battery));
      out[4] = 1;  // rechargeable
      std::memcpy(out + 5, "LION", 4);
      PutLittleEndian32(out + 12, battery.fullCapacity);  // designed capacity
      PutLittleEndian32(out + 16, battery.fullCapacity);
      PutLittleEndian32(out + 20, battery.criticalCapacity);  // default alert 1
      *returned = 36;
      return true;
    }
    case kQueryStatus: {
      if (in == nullptr || inputSize < 20) return Fail(os::kErrorInvalidParameter);
      if (GetLittleEndian32(in) != TagOf(index)) return Fail(os::kErrorFileNotFound);
      if (out == nullptr || outputSize < 16) return Fail(os::kErrorInsufficientBuffer);
      if (battery.fail == "status") return Fail(os::kErrorGenFailure);
      PutLittleEndian32(out, PowerStateOf(battery));
      PutLittleEndian32(out + 4, battery.remainingCapacity);
      PutLittleEndian32(out + 8, kVoltageMv);
      // The battery class counts a discharge as a negative rate.
      PutLittleEndian32(out + 12, static_cast<uint32_t>(-battery.rateMw));
      *returned = 16;
      return true;
    }
    default:
      return Fail(os::kErrorInvalidFunction);
  }
}

std::mutex registeredMutex;
size_t registeredPaths = 0;

}  // namespace

void RegisterBatteryDevices(const std::vector<SimBattery>& batteries) {
  std::lock_guard<std::mutex> lock(registeredMutex);
  for (size_t index = 0; index < batteries.size() || index < registeredPaths; ++index) {
    if (index < batteries.size() && batteries[index].fail != "open") {
      RegisterDevice(BatteryPath(index), [index](uint32_t code, const void* input,
                                                 uint32_t inputSize, void* output,
                                                 uint32_t outputSize, uint32_t* returned) {
        return AnswerControl(index, code, input, inputSize, output, outputSize, returned);
      });
    } else {
      RegisterDevice(BatteryPath(index), DeviceHandler());
    }
  }
  registeredPaths = batteries.size();
}

}  // namespace sim
