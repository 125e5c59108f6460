// Device handles and their I/O controls (the physical-memory driver, the
// ACPI control device, batteries).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace os {

class DeviceImpl;

// An open device that closes itself.
class Device {
 public:
  Device();
  explicit Device(DeviceImpl* impl);
  Device(Device&&) noexcept;
  Device& operator=(Device&&) noexcept;
  ~Device();

  bool IsOpen() const;
  void Close();
  DeviceImpl* impl() const { return impl_.get(); }

 private:
  std::unique_ptr<DeviceImpl> impl_;
};

enum class DeviceSharing { Shared, Exclusive };

// CreateFileW of a device path ("\\.\MemDriver", a device interface path)
// for reading and writing, existing only.
Device OpenDevice(const std::wstring& path, DeviceSharing sharing = DeviceSharing::Shared);

// DeviceIoControl; returned receives the output byte count.
bool DeviceIoControl(const Device& device, uint32_t code, const void* input, uint32_t inputSize,
                     void* output, uint32_t outputSize, uint32_t* returned);

}  // namespace os
