// Power on the simulated machine: every request is written down in
// power_requests.txt; a restart or shutdown ends the process as the real one
// would, and a hibernation or standby lets the virtual clock run on.
#include "os/power.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "os/clock.h"
#include "os/process.h"
#include "os/sim/internal.h"
#include "os/sim/machine.h"
#include "os/sim/power_platform.h"
#include "os/sim/restarts.h"

namespace sim {
namespace {

constexpr uint32_t kErrorAccessDenied = 5;
constexpr uint32_t kErrorNotAllAssigned = 1300;
constexpr uint32_t kErrorNoSuchPrivilege = 1313;
constexpr uint32_t kErrorNotSupported = 50;

// The privileges a token can name on this machine.
const char* const kKnownPrivileges[] = {
    "SeShutdownPrivilege",   "SeRemoteShutdownPrivilege", "SeDebugPrivilege",
    "SeSystemtimePrivilege", "SeBackupPrivilege",         "SeRestorePrivilege",
};

bool ListContains(const std::string& list, const std::string& name) {
  std::stringstream items(list);
  std::string item;
  while (std::getline(items, item, ',')) {
    if (item == name) return true;
  }
  return false;
}

std::vector<std::string> ReadLines(const std::string& hostPath) {
  std::vector<std::string> lines;
  std::ifstream in(hostPath, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

void AppendLine(const std::string& fileName, const std::string& line) {
  std::ofstream out(Directory() + "/" + fileName, std::ios::app | std::ios::binary);
  out << line << '\n';
}

void RecordPowerRequest(const std::string& line) { AppendLine("power_requests.txt", line); }

// How long the machine stays asleep when no wake timer wakes it.
uint64_t SleepLengthMs() {
  return std::strtoull(GetSetting("hibernation_seconds", "60").c_str(), nullptr, 10) * 1000;
}

}  // namespace

std::vector<std::string> PowerRequests() { return ReadLines(Directory() + "/power_requests.txt"); }

std::vector<std::string> MessageBoxes() { return ReadLines(Directory() + "/message_boxes.txt"); }

}  // namespace sim

namespace os {

PrivilegeResult EnableTokenPrivilege(const std::wstring& name, bool) {
  std::string narrow = sim::Utf8(name);
  bool known = false;
  for (const char* privilege : sim::kKnownPrivileges) known = known || narrow == privilege;
  if (!known) return {PrivilegeStep::Lookup, sim::kErrorNoSuchPrivilege};
  if (sim::GetSetting("token", "") == "unopenable") {
    return {PrivilegeStep::Adjust, sim::kErrorAccessDenied};
  }
  if (!sim::ListContains(sim::GetSetting("token_privileges", "SeShutdownPrivilege"), narrow)) {
    return {PrivilegeStep::NotAllAssigned, sim::kErrorNotAllAssigned};
  }
  return {PrivilegeStep::Enabled, 0};
}

bool ExitWindows(uint32_t flags, uint32_t reason) {
  char line[80];
  std::snprintf(line, sizeof line, "ExitWindows flags=%u reason=0x%08X", flags, reason);
  sim::RecordPowerRequest(line);
  if (sim::GetSetting("power_actions", "") == "refused") return false;
  // The machine goes down at once and takes the process with it.
  constexpr uint32_t kEwxReboot = 2;
  sim::GoDown((flags & kEwxReboot) != 0 ? sim::Down::Restart : sim::Down::PowerOff);
}

bool SetSuspendState(bool hibernate, bool force, bool disableWakeEvents) {
  char line[80];
  std::snprintf(line, sizeof line, "SetSuspendState hibernate=%d force=%d disableWakeEvents=%d",
                hibernate ? 1 : 0, force ? 1 : 0, disableWakeEvents ? 1 : 0);
  sim::RecordPowerRequest(line);
  if (sim::GetSetting("power_actions", "") == "refused") return false;
  sim::SleepUntilWoken(sim::SleepLengthMs(), !disableWakeEvents);
  return true;
}

bool SetSystemPowerState(bool suspend, bool force) {
  char line[80];
  std::snprintf(line, sizeof line, "SetSystemPowerState suspend=%d force=%d", suspend ? 1 : 0,
                force ? 1 : 0);
  sim::RecordPowerRequest(line);
  if (sim::GetSetting("power_actions", "") == "refused") return false;
  sim::SleepUntilWoken(sim::SleepLengthMs(), true);
  return true;
}

void ShowErrorBox(const std::wstring& text, const std::wstring& caption) {
  sim::AppendLine("message_boxes.txt", sim::Utf8(caption) + "|" + sim::Utf8(text));
}

}  // namespace os
