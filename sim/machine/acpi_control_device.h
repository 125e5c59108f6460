// "\\.\ZRKACPI": the maker's ACPI control driver, with firmware that answers
// the wake capability query. The device is there while setting
// "acpi_control_device" is "present" (a new machine has none). It evaluates
// the wake capability query (method "DSTS", argument 0x00120055) and answers
// 0x00010001 while setting "acpi_wake" (default 1) is 1, else 0x00000001;
// any other argument gets 0. It expects the input block of the machine's
// architecture (setting "arch": inline argument on x64, the argument's
// address on x86, which it cannot follow from this host and takes to be the
// wake query). Setting "acpi_method_error" (default 0): a nonzero Win32
// error makes every method call fail with it.
#pragma once

#include <string>

namespace sim {

constexpr const char* kAcpiControlDeviceSetting = "acpi_control_device";
constexpr const char* kAcpiWakeSetting = "acpi_wake";
constexpr const char* kAcpiMethodErrorSetting = "acpi_method_error";

// Installs the maker's ACPI driver: the device is there, it reports the wake
// bit given, and when instanceId is not empty a System device with that
// instance id (its node) is added to the device table.
void InstallAcpiControlDevice(const std::wstring& instanceId, bool wakeSupported);
// Registers or removes "\\.\ZRKACPI" as the settings say.
void RegisterAcpiControlDevice();

}  // namespace sim
