#include "os/device_io.h"

#include <windows.h>

namespace os {

class DeviceImpl {
 public:
  explicit DeviceImpl(HANDLE handle) : handle_(handle) {}
  ~DeviceImpl() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  HANDLE handle() const { return handle_; }

 private:
  HANDLE handle_;
};

Device::Device() = default;
Device::Device(DeviceImpl* impl) : impl_(impl) {}
Device::Device(Device&&) noexcept = default;
Device& Device::operator=(Device&&) noexcept = default;
Device::~Device() = default;
bool Device::IsOpen() const { return impl_ != nullptr; }
void Device::Close() { impl_.reset(); }

Device OpenDevice(const std::wstring& path, DeviceSharing sharing) {
  DWORD share = sharing == DeviceSharing::Shared ? FILE_SHARE_READ | FILE_SHARE_WRITE : 0;
  HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, share, nullptr,
                              OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return Device();
  return Device(new DeviceImpl(handle));
}

bool DeviceIoControl(const Device& device, uint32_t code, const void* input, uint32_t inputSize,
                     void* output, uint32_t outputSize, uint32_t* returned) {
  if (!device.IsOpen()) return false;
  DWORD got = 0;
  BOOL ok = ::DeviceIoControl(device.impl()->handle(), code, const_cast<void*>(input), inputSize,
                              output, outputSize, &got, nullptr);
  if (returned != nullptr) *returned = got;
  return ok != FALSE;
}

}  // namespace os
