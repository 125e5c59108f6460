#include "sim/machine/acpi_control_device.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "os/errors.h"
#include "os/little_endian.h"
#include "sim/machine/device_handlers.h"
#include "sim/machine/device_table.h"
#include "sim/machine/last_error.h"
#include "sim/machine/settings.h"

namespace sim {
namespace {

constexpr uint32_t kMethodCallControl = 0x222404;
constexpr uint32_t kDeviceStatusMethod = 0x53545344;  // "DSTS"
constexpr uint32_t kWakeCapabilityArgument = 0x00120055;
constexpr uint32_t kWakeSupported = 0x00010001;
constexpr uint32_t kWakeNotSupported = 0x00000001;
constexpr uint32_t kInlineBlockSize = 24;   // a 64-bit driver's input
constexpr uint32_t kAddressBlockSize = 20;  // a 32-bit driver's input
constexpr uint32_t kAnswerSize = 20;        // header, count and one entry

uint32_t SettingNumber(const char* name, const char* fallback) {
  return static_cast<uint32_t>(std::strtoul(GetSetting(name, fallback).c_str(), nullptr, 0));
}

// The argument of a well-formed call for this machine's driver.
bool ReadArgument(const uint8_t* in, uint32_t inputSize, uint32_t* argument) {
  bool x64 = Is64BitMachine();
  uint32_t expected = x64 ? kInlineBlockSize : kAddressBlockSize;
  if (in == nullptr || inputSize != expected) return false;
  if (GetLittleEndian32(in) != 2 || GetLittleEndian32(in + 8) != 1 ||
      GetLittleEndian32(in + 12) != 8) {
    return false;
  }
  // The address a 32-bit caller passes points into its own memory, which
  // the simulator cannot reach: that call is taken to be the wake query.
  *argument = x64 ? GetLittleEndian32(in + 20) : kWakeCapabilityArgument;
  return true;
}

bool Fail(uint32_t error) {
  SetLastError(error);
  return false;
}

bool HandleMethodCall(uint32_t code, const void* input, uint32_t inputSize, void* output,
                      uint32_t outputSize, uint32_t* returned) {
  *returned = 0;
  if (code != kMethodCallControl) return Fail(os::kErrorInvalidFunction);
  uint32_t error = SettingNumber(kAcpiMethodErrorSetting, "0");
  if (error != 0) return Fail(error);
  const uint8_t* in = static_cast<const uint8_t*>(input);
  uint32_t argument = 0;
  if (!ReadArgument(in, inputSize, &argument)) return Fail(os::kErrorInvalidParameter);
  if (GetLittleEndian32(in + 4) != kDeviceStatusMethod) return Fail(os::kErrorInvalidFunction);
  if (output == nullptr || outputSize < kAnswerSize) return Fail(os::kErrorInsufficientBuffer);
  uint32_t value = 0;
  if (argument == kWakeCapabilityArgument) {
    value = SettingNumber(kAcpiWakeSetting, "1") == 1 ? kWakeSupported : kWakeNotSupported;
  }
  uint8_t* out = static_cast<uint8_t*>(output);
  std::memset(out, 0, kAnswerSize);
  PutLittleEndian32(out + 8, 1);              // one result entry
  out[14] = 4;                                // integer, 4 bytes long
  PutLittleEndian32(out + 16, value);
  *returned = kAnswerSize;
  return true;
}

}  // namespace

void RegisterAcpiControlDevice() {
  if (GetSetting(kAcpiControlDeviceSetting, "") == "present") {
    RegisterDevice(L"\\\\.\\ZRKACPI", HandleMethodCall);
  } else {
    RegisterDevice(L"\\\\.\\ZRKACPI", DeviceHandler());
  }
}

void InstallAcpiControlDevice(const std::wstring& instanceId, bool wakeSupported) {
  SetSetting(kAcpiControlDeviceSetting, "present");
  SetSetting(kAcpiWakeSetting, wakeSupported ? "1" : "0");
  if (!instanceId.empty()) {
    std::vector<SimDevice> devices = Devices();
    SimDevice node;
    node.className = L"System";
    node.description = L"ZRK ACPI Control Device";
    node.hardwareIds = {instanceId.substr(0, instanceId.rfind(L'\\'))};
    node.instanceId = instanceId;
    devices.push_back(node);
    SetDevices(devices);
  }
  RegisterAcpiControlDevice();
}

}  // namespace sim
