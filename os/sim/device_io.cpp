// Devices of the simulated machine answer their I/O controls through the
// handlers that the simulator's parts register by path.
#include "os/device_io.h"

#include <map>
#include <mutex>

#include "os/sim/internal.h"
#include "os/sim/machine.h"

namespace sim {
namespace {

std::mutex deviceMutex;

std::map<std::wstring, DeviceHandler>& Handlers() {
  static std::map<std::wstring, DeviceHandler> handlers;
  return handlers;
}

std::wstring Upper(std::wstring text) {
  for (wchar_t& c : text) {
    if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
  }
  return text;
}

}  // namespace

void ForgetDevices() {
  std::lock_guard<std::mutex> lock(deviceMutex);
  Handlers().clear();
}

void RegisterDevice(const std::wstring& path, DeviceHandler handler) {
  EnsureBuiltins();
  std::lock_guard<std::mutex> lock(deviceMutex);
  if (handler) {
    Handlers()[Upper(path)] = std::move(handler);
  } else {
    Handlers().erase(Upper(path));
  }
}

}  // namespace sim

namespace os {

class DeviceImpl {
 public:
  explicit DeviceImpl(sim::DeviceHandler handler) : handler_(std::move(handler)) {}
  const sim::DeviceHandler& handler() const { return handler_; }

 private:
  sim::DeviceHandler handler_;
};

Device::Device() = default;
Device::Device(DeviceImpl* impl) : impl_(impl) {}
Device::Device(Device&&) noexcept = default;
Device& Device::operator=(Device&&) noexcept = default;
Device::~Device() = default;
bool Device::IsOpen() const { return impl_ != nullptr; }
void Device::Close() { impl_.reset(); }

Device OpenDevice(const std::wstring& path, DeviceSharing) {
  sim::EnsureBuiltins();
  std::lock_guard<std::mutex> lock(sim::deviceMutex);
  auto it = sim::Handlers().find(sim::Upper(path));
  if (it == sim::Handlers().end()) return Device();
  return Device(new DeviceImpl(it->second));
}

bool DeviceIoControl(const Device& device, uint32_t code, const void* input, uint32_t inputSize,
                     void* output, uint32_t outputSize, uint32_t* returned) {
  if (!device.IsOpen()) return false;
  uint32_t got = 0;
  bool ok = device.impl()->handler()(code, input, inputSize, output, outputSize, &got);
  if (returned != nullptr) *returned = got;
  return ok;
}

}  // namespace os
