// The simulated machine's power platform as tests, stand-ins and a person
// see it: wake timers and sleeping, the power capabilities, the maker's ACPI
// control device and the batteries. Everything a person may edit lives in
// the machine directory (settings/ and batteries.txt).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sim {

// --- Last error -------------------------------------------------------------
// What os::LastError() returns on this thread next: the simulator's failing
// calls set it, as Windows sets GetLastError.
void SetLastError(uint32_t code);

// --- Sleeping and wake timers ----------------------------------------------
// A sleep or hibernation that wake events may end: with wake events enabled
// and a resume timer of this process still to fire, the machine wakes when
// that timer fires; otherwise after unattendedMs (someone presses the power
// button). The virtual clock moves on by that much.
void SleepUntilWoken(uint64_t unattendedMs, bool wakeEventsEnabled);

// Setting "wake_timer_fail": "create", "set" or "wait" makes that step of
// every wake timer fail (CreateWaitableTimer with ERROR_NOT_ENOUGH_MEMORY 8,
// SetWaitableTimer with ERROR_INVALID_PARAMETER 87, WaitForSingleObject
// with ERROR_INVALID_HANDLE 6). SetWaitableTimer and SetThreadExecutionState
// are written to power_requests.txt beside the other power requests, as
// "SetWaitableTimer due=<100 ns units> period=0 resume=1" and
// "SetThreadExecutionState 0x00000003".
constexpr const char* kWakeTimerFailSetting = "wake_timer_fail";

// --- Power capabilities -----------------------------------------------------
// Setting "aoac" (default 1): the AoAc byte of SYSTEM_POWER_CAPABILITIES, so
// 1 is a connected-standby platform. Setting "power_information_status"
// (default 0): a nonzero NTSTATUS (decimal or 0x hex) makes
// CallNtPowerInformation fail with it.
constexpr const char* kAoAcSetting = "aoac";
constexpr const char* kPowerInformationStatusSetting = "power_information_status";

// --- The ACPI control device ------------------------------------------------
// "\\.\ZRKACPI" is there while setting "acpi_control_device" is "present"
// (a new machine has none). It evaluates the wake capability query
// (method "DSTS", argument 0x00120055) and answers 0x00010001 while setting
// "acpi_wake" (default 1) is 1, else 0x00000001; any other argument gets 0.
// It expects the input block of the machine's architecture (setting "arch":
// inline argument on x64, the argument's address on x86, which it cannot
// follow from this host and takes to be the wake query). Setting
// "acpi_method_error" (default 0): a nonzero Win32 error makes every method
// call fail with it.
constexpr const char* kAcpiControlDeviceSetting = "acpi_control_device";
constexpr const char* kAcpiWakeSetting = "acpi_wake";
constexpr const char* kAcpiMethodErrorSetting = "acpi_method_error";

// Installs the maker's ACPI driver: the device is there, it reports the wake
// bit given, and when instanceId is not empty a System device with that
// instance id (its node) is added to the device table.
void InstallAcpiControlDevice(const std::wstring& instanceId, bool wakeSupported);
// Registers or removes "\\.\ZRKACPI" as the settings say.
void RegisterAcpiControlDevice();

// --- Batteries --------------------------------------------------------------
// The batteries live in batteries.txt in the machine directory, in the
// order the battery class enumerates them (no file: no battery):
//   [battery]
//   full=50000           full-charge capacity, mWh
//   remaining=42000      remaining capacity at the moment "since", mWh
//   since=1404120600000  that moment, virtual ms since 1970 (missing: the
//                        first look at the battery stamps it)
//   rate=3000            mW: positive drains the battery, negative charges it,
//                        between 0 and full, as the virtual clock runs
//   online=1             external power is connected (default 0)
//   critical=2500        at or below this remaining capacity the battery
//                        reports itself critical (default 0)
//   kind=system          system (default), short_term (a UPS), or other
//                        (not a system battery)
//   fail=status          this step fails: enumerate, detail, open, tag,
//                        zero_tag (the tag is 0), information or status
//                        (default: none)
// The power state follows: on line when online=1, charging while rate < 0
// and not full, discharging while rate > 0 and not empty, critical at or
// below "critical". Setting "battery_set_error" (nonzero): the battery
// interface set cannot be obtained.
struct SimBattery {
  uint32_t fullCapacity = 0;
  uint32_t remainingCapacity = 0;
  uint64_t sinceMs = 0;  // 0: from the first look
  int32_t rateMw = 0;
  bool online = false;
  uint32_t criticalCapacity = 0;
  std::string kind = "system";
  std::string fail;
};
void SetBatteries(const std::vector<SimBattery>& batteries);
// As they are now on the virtual clock (remaining capacity brought up to
// date).
std::vector<SimBattery> Batteries();
// The device path of the battery at this index, as its interface reports it.
std::wstring BatteryPath(size_t index);
constexpr const char* kBatterySetErrorSetting = "battery_set_error";

}  // namespace sim
