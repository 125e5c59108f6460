// "\\.\MemDriver": the physical-memory driver's device, there while its
// service runs. Of physical memory it maps only the S0ix counter block.
#pragma once

namespace sim {

// The driver answers its query control with this setting's value (default
// 0): 1 asks the tool to remove the service when it closes.
constexpr const char* kMemDriverUnloadSetting = "memdriver_unload_on_close";

// Registers or removes the device as the MemDriver service says.
void RegisterMemDriverDevice();

}  // namespace sim
