// The simulated machine's connected standby, as tests, stand-ins and a user
// of the simulator see it: the S0ix residency counters, the plan that says
// how each standby goes, the kernel services with the physical-memory
// driver, and WDTF. Everything lives in the machine directory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sim {

// The five residency counters in the order of their block in physical
// memory. Kept in s0ix_counters as five numbers in that order.
struct S0ixCounters {
  uint32_t s0ir = 0;
  uint32_t s0i1 = 0;
  uint32_t s0i2 = 0;
  uint32_t s0i3 = 0;
  uint32_t s0i0 = 0;
};
S0ixCounters ReadS0ixCounters();
void WriteS0ixCounters(const S0ixCounters& counters);

// How the standbys go: the text of standby_plan.txt (the format is described
// at the top of the file once written, and in standby_plan.cpp). An empty or
// missing plan: every standby reaches the deepest idle state.
void SetStandbyPlan(const std::string& plan);
// Standbys performed so far on this machine (standby_count); the plan is
// followed from there.
uint64_t StandbyCount();

// Milliseconds a standby lasts beyond the requested time (setting
// "standby_overshoot_ms", default 2000): resuming takes a moment.
constexpr const char* kStandbyOvershootSetting = "standby_overshoot_ms";

// One standby requested for requestedMs, as the platform performs it: the
// clock and the counters move as the plan says. True when the deepest idle
// state was reached.
bool PerformStandby(uint64_t requestedMs);

// Services of the service control manager, one file each under services/.
struct SimService {
  std::wstring name;
  std::wstring displayName;
  uint32_t serviceType = 1;
  uint32_t startType = 3;
  uint32_t errorControl = 1;
  std::wstring binaryPath;
  bool running = false;
};
bool FindService(const std::wstring& name, SimService* service);
// Adds or replaces a service as it is; a running MemDriver brings its
// device.
void PutService(const SimService& service);
// Every call made to the service manager, oldest first, for example
// "CreateService MemDriver" or "ControlService MemDriver stop".
std::vector<std::string> ServiceCalls();
void ClearServiceCalls();
// True while a "MemDriver" service that loads MemDriver.sys or
// MemDriverx64.sys runs: only then is "\\.\MemDriver" there.
bool MemDriverRunning();

// The physical-memory driver answers its query control with this setting's
// value (default 0): 1 asks the tool to remove the service when it closes.
constexpr const char* kMemDriverUnloadSetting = "memdriver_unload_on_close";

// WDTF as its installer leaves it: the product key with its values and the
// class keys in the native registry view. Its COM classes work while the
// WDTF2 class is registered.
void InstallWdtf();
// Every call made to WDTF's COM objects, oldest first, for example
// "CoCreateInstance", "call 32 60000", "Release System".
std::vector<std::string> WdtfCalls();
// Setting "wdtf_fail": "<call> <hresult>" makes that call fail, for example
// "get_ThisSystem 0x80004005".
constexpr const char* kWdtfFailSetting = "wdtf_fail";

// The simulator's own stand-ins and devices for connected standby.
void RegisterPwrtestStandIn();
void RegisterMemDriverDevice();
void RegisterWdtfInstallerStandIn();

}  // namespace sim
