// Devices of the simulated machine answer their I/O controls through the
// handlers registered by path.
#include "os/device_io.h"

#include "sim/machine/device_handlers.h"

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
  sim::DeviceHandler handler;
  if (!sim::FindDevice(path, &handler)) return Device();
  return Device(new DeviceImpl(std::move(handler)));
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
