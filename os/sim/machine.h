// The simulated machine: what tests, stand-in tools and a user of the
// simulator see of it. The machine's state lives in a directory (the
// VIREO_SIM_DIR environment variable, else ./vireo-sim) so that separate
// processes share one machine. Time is virtual: sleeping moves the clock.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "os/clock.h"
#include "os/process.h"

namespace sim {

// Points this process at a machine directory (created when missing) and
// forgets everything cached from the previous one.
void UseDirectory(const std::string& directory);
const std::string& Directory();

// Settings of the machine, one small file each (settings/<name>).
std::string GetSetting(const std::string& name, const std::string& fallback);
void SetSetting(const std::string& name, const std::string& value);

// Where a Windows path ("C:\Vireo\x.log", a relative path, "\\server\share\x")
// lies on the host.
std::string HostPath(const std::wstring& windowsPath);

// Virtual clock, in milliseconds.
uint64_t NowMs();          // since 1970-01-01 00:00:00 local time
uint64_t MsSinceBoot();    // tick count
void AdvanceMs(uint64_t milliseconds);
void SetLocalTime(const os::LocalTime& time);
// A boot sets the tick count back to zero.
void Boot();

// Stand-in programs. A started program runs its stand-in when the program
// file exists in the virtual file system (a file without a stand-in runs and
// does nothing); every start is recorded in launches.txt.
using StandIn = std::function<void(const os::LaunchRequest& request)>;
void RegisterStandIn(const std::wstring& programName, StandIn behaviour);
void ClearLaunches();

struct Launch {
  std::wstring directory;  // empty when none was given
  std::wstring program;
  std::wstring parameters;
  bool show;
  bool started;  // false when the program file was not there
};
std::vector<Launch> Launches();

// Makes an empty file at a Windows path (and its folders), for example a
// tool the program expects beside it.
void PlaceFile(const std::wstring& windowsPath, const std::string& content = "");

// Console as the simulated user sees it: text, with "{red}" and "{normal}"
// where the attribute changed to 4 or 7 (other values as "{attr N}").
std::string ConsoleTranscript();
void ClearConsoleTranscript();
// Characters typed at the keyboard, read before the real standard input.
void TypeKeys(const std::string& keys);

// Raises a console control event as Windows would: the handler runs on a
// thread of its own; the result is the handler's.
int RaiseConsoleCtrlEvent(uint32_t event);

// Devices that answer I/O controls ("\\.\MemDriver", an ACPI control
// device, a battery's interface path). An empty handler removes the device.
// The handler fills output (at most outputSize bytes), sets returned, and
// says whether the control succeeded.
using DeviceHandler = std::function<bool(uint32_t code, const void* input, uint32_t inputSize,
                                         void* output, uint32_t outputSize, uint32_t* returned)>;
void RegisterDevice(const std::wstring& path, DeviceHandler handler);

// In tests, ExitProcess throws ProcessExit instead of ending the process.
struct ProcessExit {
  uint32_t code;
};
void TrapProcessExit(bool trap);
// The code of the last ExitProcess (also written to last_exit_code).
uint32_t LastExitCode();

// Devices
// The present devices, in the order the device set returns them. They live
// in the machine directory's devices.txt, UTF-8 text a person can edit:
//   [device]
//   class=USB
//   description=USB Root Hub
//   hardware_id=USB\ROOT_HUB20&VID8086&PID0F35
//   hardware_id=USB\ROOT_HUB20
//   problem=28
//   status=unreadable
//   instance_id=USB\ROOT_HUB20\4&1B3C5A6&0
// Everything after "=" is the value. One hardware_id line per id, the first
// first; problem (optional) gives the node that problem; status=unreadable
// (optional) makes the node status unreadable; a property whose line is
// missing cannot be read. instance_id (optional) is the device instance id,
// whose first part is the enumerator's name. No file: no devices.
struct SimDevice {
  std::wstring className;
  std::wstring description;
  std::vector<std::wstring> hardwareIds;
  // Nonzero: the node has a problem (DN_HAS_PROBLEM) with this number.
  uint32_t problem = 0;
  // False: reading that property (or the node status) fails.
  bool classReadable = true;
  bool descriptionReadable = true;
  bool hardwareIdsReadable = true;
  bool statusReadable = true;
  // Empty: the instance id (and the enumerator's name) cannot be read.
  std::wstring instanceId = std::wstring();
};
void SetDevices(const std::vector<SimDevice>& devices);
std::vector<SimDevice> Devices();
// Nonzero: opening the device set fails with this error code.
void SetDeviceSetError(uint32_t error);

}  // namespace sim

// --- Power actions (os/sim/power.cpp) --------------------------------------
// Settings: "token_privileges" (the privileges the process token holds,
// comma-separated; default "SeShutdownPrivilege"), "token" ("unopenable": the
// process token cannot be opened), "power_actions" ("refused": the system
// refuses every restart, shutdown and sleep), "hibernation_seconds" (how long
// a hibernation or standby lasts before the machine resumes when no wake
// timer wakes it first; default 60; see os/sim/power_platform.h).
namespace sim {

// Each request to the power API in order, for example
// "ExitWindows flags=6 reason=0x80020003",
// "SetSuspendState hibernate=1 force=1 disableWakeEvents=0" or
// "SetSystemPowerState suspend=0 force=1".
std::vector<std::string> PowerRequests();
// Each message box shown, as "caption|text" in UTF-8.
std::vector<std::string> MessageBoxes();
// The exit code of a process that a restart or shutdown ends: the console's
// default handling of the shutdown event (STATUS_CONTROL_C_EXIT).
constexpr uint32_t kEndedByShutdown = 0xC000013A;

}  // namespace sim
