// Devices of the simulated machine that answer I/O controls ("\\.\MemDriver",
// the ACPI control device, a battery's interface path), by path in any
// letter case.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace sim {

// The handler fills output (at most outputSize bytes), sets returned, and
// says whether the control succeeded.
using DeviceHandler = std::function<bool(uint32_t code, const void* input, uint32_t inputSize,
                                         void* output, uint32_t outputSize, uint32_t* returned)>;
// An empty handler removes the device. The machine's own devices come first,
// so that a test can replace them.
void RegisterDevice(const std::wstring& path, DeviceHandler handler);
// The device at that path; false when none is there.
bool FindDevice(const std::wstring& path, DeviceHandler* handler);
// A new machine has its own devices only.
void ForgetDevices();

}  // namespace sim
