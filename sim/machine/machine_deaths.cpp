#include "sim/machine/machine_deaths.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "os/civil_date.h"
#include "os/little_endian.h"
#include "sim/machine/clock.h"
#include "sim/machine/crash_control.h"
#include "sim/machine/directory.h"
#include "sim/machine/event_log.h"
#include "sim/machine/host_files.h"
#include "sim/machine/restarts.h"
#include "sim/machine/settings.h"
#include "sim/machine/utf8.h"
#include "sim/machine/windows_paths.h"

namespace sim {
namespace {

// A crash comes a while into the transition; a hung machine waits this long
// before someone gives up and holds the power button.
constexpr uint64_t kCrashAfterMs = 20 * 1000;
constexpr uint64_t kHangNoticedAfterMs = 10 * 60 * 1000;
// Windows writes the bugcheck record once the desktop is up.
constexpr uint64_t kBugcheckRecordAfterBootMs = 40 * 1000;

constexpr wchar_t kKernelPower[] = L"Microsoft-Windows-Kernel-Power";
constexpr wchar_t kErrorReporting[] = L"Microsoft-Windows-WER-SystemErrorReporting";
// No report was sent from the machine.
constexpr wchar_t kNoReportId[] = L"00000000-0000-0000-0000-000000000000";

// What the machine remembers of its death until the next boot records it.
struct Death {
  uint32_t code = 0;
  uint64_t parameters[4] = {0, 0, 0, 0};
  uint64_t powerButton = 0;  // FILETIME
  Transition during = Transition::Standby;
  std::wstring dumpPath;
};

std::string DeathPath() { return Directory() + "/death"; }

void SaveDeath(const Death& death) {
  std::ostringstream text;
  text << death.code << ' ' << death.parameters[0] << ' ' << death.parameters[1] << ' '
       << death.parameters[2] << ' ' << death.parameters[3] << ' ' << death.powerButton << ' '
       << static_cast<int>(death.during) << '\n'
       << Utf8(death.dumpPath) << '\n';
  WriteHostFileAtomically(DeathPath(), text.str());
}

Death LoadDeath() {
  Death death;
  std::string text;
  if (!ReadHostFile(DeathPath(), &text)) return death;
  std::istringstream in(text);
  int during = 0;
  in >> death.code >> death.parameters[0] >> death.parameters[1] >> death.parameters[2] >>
      death.parameters[3] >> death.powerButton >> during;
  death.during = static_cast<Transition>(during);
  std::string dumpPath;
  in.ignore(1);
  std::getline(in, dumpPath);
  death.dumpPath = Widen(dumpPath);
  return death;
}

// The transition number a setting names and, after a colon, a hex code.
bool Names(const std::string& setting, uint64_t transition, uint32_t* code) {
  if (setting.empty()) return false;
  char* end = nullptr;
  uint64_t number = std::strtoull(setting.c_str(), &end, 10);
  if (number != transition) return false;
  if (code != nullptr) {
    *code = *end == ':' ? static_cast<uint32_t>(std::strtoul(end + 1, nullptr, 16))
                        : kDefaultBugcheckCode;
    if (*code == 0) *code = kDefaultBugcheckCode;
  }
  return true;
}

// The dump's header as the crash dump driver writes it: "PAGE" over the
// whole header first, then the fields of the machine's width.
std::string DumpHeader(const Death& death, uint64_t crashTime) {
  std::string header(0x1000, '\0');
  for (size_t i = 0; i < header.size(); i += 4) header.replace(i, 4, "PAGE");
  auto* bytes = reinterpret_cast<uint8_t*>(&header[0]);
  if (Is64BitMachine()) {
    header.replace(4, 4, "DU64");
    PutLittleEndian32(bytes + 0x38, death.code);
    for (int i = 0; i < 4; ++i) PutLittleEndian64(bytes + 0x40 + 8 * i, death.parameters[i]);
    PutLittleEndian64(bytes + 0xFA8, crashTime);
  } else {
    header.replace(4, 4, "DUMP");
    PutLittleEndian32(bytes + 0x28, death.code);
    for (int i = 0; i < 4; ++i) {
      PutLittleEndian32(bytes + 0x2C + 4 * i, static_cast<uint32_t>(death.parameters[i]));
    }
    PutLittleEndian64(bytes + 0xFC0, crashTime);
  }
  return header;
}

void WriteDumpFile(const std::wstring& windowsPath, const std::string& content) {
  std::string host = HostPath(windowsPath);
  MakeDirectories(host.substr(0, host.rfind('/')));
  WriteHostFileAtomically(host, content);
  // The file's time is the machine's clock (os::ReadFileFacts reads it).
  StampHostFile(host, NowMs());
}

// "061414-12345-01.dmp": the date of the crash and a number, as Windows
// names its small memory dumps.
std::wstring MinidumpName(uint64_t transition) {
  os::LocalTime now = LocalTimeNow();
  wchar_t name[32];
  std::swprintf(name, 32, L"%02d%02d%02d-%05llu-01.dmp", now.month, now.day, now.year % 100,
                static_cast<unsigned long long>(transition % 100000));
  return name;
}

void PrepareCrash(uint32_t code, Transition during, uint64_t transition) {
  AdvanceMs(kCrashAfterMs);
  Death death;
  death.code = code;
  // Parameters of the kind a power-state failure gives: a subcode and
  // three kernel addresses.
  const bool wide = Is64BitMachine();
  death.parameters[0] = 3;
  death.parameters[1] = wide ? 0xFFFFE0001C2A5060ull : 0x86A5C060ull;
  death.parameters[2] = wide ? 0xFFFFF8000403D518ull : 0x8078A518ull;
  death.parameters[3] = wide ? 0xFFFFE0001C2A7010ull : 0x86A5E010ull;
  death.during = during;
  const std::string header = DumpHeader(death, FileTimeNow());
  const CrashDumpTargets targets = ReadCrashDumpTargets();
  // The bugcheck record names the dump: the kernel dump when there is one.
  if (!targets.minidumpFolder.empty()) {
    death.dumpPath = targets.minidumpFolder + L"\\" + MinidumpName(transition);
    WriteDumpFile(death.dumpPath, header);
  }
  if (!targets.dumpFile.empty()) {
    death.dumpPath = targets.dumpFile;
    WriteDumpFile(death.dumpPath, header);
  }
  SaveDeath(death);
}

void PrepareHang(Transition during) {
  AdvanceMs(kHangNoticedAfterMs);
  Death death;
  death.powerButton = FileTimeNow();
  death.during = during;
  SaveDeath(death);
}

os::EventValue Number(uint64_t value) { return os::EventValue::Of(value); }

std::wstring BugcheckText(const Death& death) {
  wchar_t text[160];
  std::swprintf(text, 160, L"0x%08x (0x%016llx, 0x%016llx, 0x%016llx, 0x%016llx)", death.code,
                static_cast<unsigned long long>(death.parameters[0]),
                static_cast<unsigned long long>(death.parameters[1]),
                static_cast<unsigned long long>(death.parameters[2]),
                static_cast<unsigned long long>(death.parameters[3]));
  return text;
}

}  // namespace

void ArmMachineDeaths(const std::string& crashAt, uint64_t hangAt) {
  SetSetting(kTransitionCountSetting, "0");
  SetSetting(kCrashSetting, crashAt);
  SetSetting(kHangSetting, hangAt > 0 ? std::to_string(hangAt) : "");
}

DeathDue CountPowerTransition(Transition kind) {
  uint64_t transition =
      std::strtoull(GetSetting(kTransitionCountSetting, "0").c_str(), nullptr, 10) + 1;
  SetSetting(kTransitionCountSetting, std::to_string(transition));
  uint32_t code = 0;
  if (Names(GetSetting(kCrashSetting, ""), transition, &code)) {
    SetSetting(kCrashSetting, "");
    PrepareCrash(code, kind, transition);
    return DeathDue::Crash;
  }
  if (Names(GetSetting(kHangSetting, ""), transition, nullptr)) {
    SetSetting(kHangSetting, "");
    PrepareHang(kind);
    return DeathDue::Hang;
  }
  if (Names(GetSetting(kPowerLossAtSetting, ""), transition, nullptr)) {
    SetSetting(kPowerLossAtSetting, "");
    return DeathDue::PowerLoss;
  }
  return DeathDue::None;
}

void BeginPowerTransition(Transition kind) {
  DeathDue death = CountPowerTransition(kind);
  if (death == DeathDue::Crash) GoDown(Down::Crash);
  if (death == DeathDue::Hang) GoDown(Down::Hang);
  if (death == DeathDue::PowerLoss) GoDown(Down::PowerLoss);
}

void RecordUncleanStart(bool crashed, bool hung) {
  Death death = crashed || hung ? LoadDeath() : Death();
  RemoveHostFile(DeathPath());
  const bool inStandby = (crashed || hung) && death.during == Transition::Standby;
  uint64_t sleepState = 0;
  if (crashed || hung) {
    if (death.during == Transition::Sleep) sleepState = 3;
    if (death.during == Transition::Hibernate) sleepState = 4;
  }
  WriteSystemEvent(kKernelPower, 41,
                   {{L"BugcheckCode", Number(death.code)},
                    {L"BugcheckParameter1", Number(death.parameters[0])},
                    {L"BugcheckParameter2", Number(death.parameters[1])},
                    {L"BugcheckParameter3", Number(death.parameters[2])},
                    {L"BugcheckParameter4", Number(death.parameters[3])},
                    {L"SleepInProgress", Number(sleepState)},
                    {L"PowerButtonTimestamp", Number(death.powerButton)},
                    {L"ConnectedStandbyInProgress", Number(inStandby ? 1 : 0)},
                    {L"LongPowerButtonPressDetected", Number(hung ? 1 : 0)}});
  if (crashed) {
    WriteSystemEventAt(FileTimeNow() + kBugcheckRecordAfterBootMs * 10000, kErrorReporting, 1001,
                       {{L"param1", os::EventValue::Of(BugcheckText(death))},
                        {L"param2", os::EventValue::Of(death.dumpPath)},
                        {L"param3", os::EventValue::Of(std::wstring(kNoReportId))}});
  }
}

}  // namespace sim
