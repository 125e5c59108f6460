#include "sim/machine/device_handlers.h"

#include <map>
#include <mutex>

#include "sim/machine/acpi_control_device.h"
#include "sim/machine/memdriver_device.h"
#include "sim/machine/text_case.h"

namespace sim {
namespace {

std::mutex deviceMutex;
bool ownDevicesRegistered = false;

std::map<std::wstring, DeviceHandler>& Handlers() {
  static std::map<std::wstring, DeviceHandler> handlers;
  return handlers;
}

void EnsureOwnDevices() {
  if (ownDevicesRegistered) return;
  ownDevicesRegistered = true;
  RegisterMemDriverDevice();
  RegisterAcpiControlDevice();
}

}  // namespace

void ForgetDevices() {
  std::lock_guard<std::mutex> lock(deviceMutex);
  Handlers().clear();
  ownDevicesRegistered = false;
}

void RegisterDevice(const std::wstring& path, DeviceHandler handler) {
  EnsureOwnDevices();
  std::lock_guard<std::mutex> lock(deviceMutex);
  if (handler) {
    Handlers()[LowerCaseAscii(path)] = std::move(handler);
  } else {
    Handlers().erase(LowerCaseAscii(path));
  }
}

bool FindDevice(const std::wstring& path, DeviceHandler* handler) {
  EnsureOwnDevices();
  std::lock_guard<std::mutex> lock(deviceMutex);
  auto it = Handlers().find(LowerCaseAscii(path));
  if (it == Handlers().end()) return false;
  *handler = it->second;
  return true;
}

}  // namespace sim
