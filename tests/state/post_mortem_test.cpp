// The post-mortem at a start: a run whose record has no end and whose Vireo
// is gone gets one failed row, one log line and its end, from the evidence
// of its cycle only; anything else is left as it is.
#include "state/post_mortem.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <functional>
#include <string>
#include <vector>

#include "core/app_state.h"
#include "core/registry_values.h"
#include "core/run_record_file.h"
#include "os/files.h"
#include "os/process.h"
#include "os/registry.h"
#include "sim/machine/clock.h"
#include "sim/machine/console.h"
#include "sim/machine/event_log.h"
#include "sim/machine/host_files.h"
#include "sim/machine/machine_deaths.h"
#include "sim/machine/settings.h"
#include "sim/machine/shutdown_time.h"
#include "sim/machine/windows_paths.h"
#include "sim/support/sim_machine.h"

namespace {

using simtest::ReadMachineFile;

const wchar_t kRecord[] = L"C:\\Vireo\\Vireo_20140630_030000.run";
const wchar_t kResults[] = L"C:\\Vireo\\Vireo_20140630_030000.csv";
const wchar_t kLog[] = L"C:\\Vireo\\Vireo_20140630_030000.log";
const wchar_t kMemoryDump[] = L"C:\\Windows\\MEMORY.DMP";

void Put(std::string* bytes, size_t offset, uint64_t value, size_t width) {
  for (size_t i = 0; i < width; ++i) (*bytes)[offset + i] = static_cast<char>(value >> (8 * i));
}

// A 64-bit kernel dump's header, crashed now.
std::string KernelDump(uint32_t code) {
  std::string bytes(0x1000, '\0');
  bytes.replace(0, 8, "PAGEDU64");
  Put(&bytes, 0x38, code, 4);
  Put(&bytes, 0x40, 0x3, 8);
  Put(&bytes, 0x48, 0xFFFFE0001C2A5060ull, 8);
  Put(&bytes, 0x50, 0xFFFFF8000403D518ull, 8);
  Put(&bytes, 0x58, 0xFFFFE0001C2A7010ull, 8);
  Put(&bytes, 0xFA8, sim::FileTimeNow(), 8);
  return bytes;
}

void WriteMachineFile(const std::wstring& path, const std::string& bytes) {
  sim::MakeDirectories(sim::HostPath(path.substr(0, path.rfind(L'\\'))));
  os::File file = os::OpenFile(path, os::OpenMode::WriteTruncate);
  ASSERT_TRUE(file.Write(bytes.data(), bytes.size()));
  ASSERT_TRUE(file.Flush());
}

os::EventValue Number(uint64_t value) { return os::EventValue::Of(value); }

RunRecord DeadRun() {
  RunRecord record;
  record.identity.machine = "TAB-01";
  record.identity.scenarios = "cs";
  record.identity.cyclesPlanned = 10;
  record.identity.started = "2014-06-30T03:00:00";
  record.identity.log = "Vireo_20140630_030000.log";
  record.position.pid = 7;  // the machine gives its processes ids from 1000 on
  record.position.scenario = "cs";
  record.position.cycle = 4;
  record.position.phase = run_phase::kInStandby;
  record.position.phaseSince = "2014-06-30T03:10:00";
  return record;
}

class PostMortemTest : public simtest::SimMachineTest {
 protected:
  // The run starts at 03:00, its fourth cycle at 03:10; the machine dies at
  // 03:12 and the next start comes at 03:20.
  void SetUp() override {
    SimMachineTest::SetUp();
    sim::SetLocalTime({2014, 6, 30, 3, 0, 0, 0});
  }
  void Die(const std::function<void()>& before, const std::function<void()>& at) {
    if (before) before();
    ASSERT_TRUE(WriteRunRecordFile(kRecord, DeadRun()));
    sim::SetLocalTime({2014, 6, 30, 3, 12, 0, 0});
    if (at) at();
    sim::SetLocalTime({2014, 6, 30, 3, 20, 0, 0});
  }
};

TEST_F(PostMortemTest, TheCycleInFlightFailsWithTheCauseItsOwnEvidenceGives) {
  const struct {
    const char* description;
    std::function<void()> before;  // at 03:00, as the run starts
    std::function<void()> at;      // at 03:12, as the machine dies
    const char* reason;
    const char* details;  // as the CSV holds it
  } kCases[] = {
      {"a kernel dump", nullptr, [] { WriteMachineFile(kMemoryDump, KernelDump(0x9F)); },
       "bugcheck 0x0000009F",
       "\"parameters 0x3,0xFFFFE0001C2A5060,0xFFFFF8000403D518,0xFFFFE0001C2A7010; "
       "died 2014-06-30T03:12:00\""},
      {"a minidump alone", nullptr,
       [] { WriteMachineFile(L"C:\\Windows\\Minidump\\063014-01.dmp", KernelDump(0xD1)); },
       "bugcheck 0x000000D1",
       "\"parameters 0x3,0xFFFFE0001C2A5060,0xFFFFF8000403D518,0xFFFFE0001C2A7010; "
       "died 2014-06-30T03:12:00\""},
      {"the bugcheck record without a dump", nullptr,
       [] {
         sim::WriteSystemEvent(
             L"Microsoft-Windows-WER-SystemErrorReporting", 1001,
             {{L"param1", os::EventValue::Of(std::wstring(L"0x0000009f (0x0000000000000003, "
                                                          L"0x1, 0x2, 0x4)"))},
              {L"param2", os::EventValue::Of(std::wstring(L"C:\\Windows\\MEMORY.DMP"))}});
       },
       "bugcheck 0x0000009F", "\"parameters 0x3,0x1,0x2,0x4; died 2014-06-30T03:12:00\""},
      {"the power button held", nullptr,
       [] {
         sim::WriteSystemEvent(L"Microsoft-Windows-Kernel-Power", 41,
                               {{L"BugcheckCode", Number(0)},
                                {L"PowerButtonTimestamp", Number(sim::FileTimeNow())},
                                {L"LongPowerButtonPressDetected", Number(1)}});
       },
       "hang (power button held)", "died 2014-06-30T03:12:00"},
      {"a dump older than the run is never blamed", [] {
         WriteMachineFile(kMemoryDump, KernelDump(0x9F));
         sim::RecordCleanShutdown();
       },
       nullptr, "unexpected power loss", "died 2014-06-30T03:10:00"},
      {"a user-mode dump is no bugcheck", [] { sim::RecordCleanShutdown(); },
       [] { WriteMachineFile(kMemoryDump, "MDMP" + std::string(0x1000, '\x01')); },
       "unexpected power loss", "died 2014-06-30T03:10:00"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.description);
    simtest::StartFreshMachine();
    SetUp();
    Die(c.before, c.at);

    CloseDeadRuns(L"C:\\Vireo\\");

    std::string rows = ReadMachineFile(kResults);
    EXPECT_NE(rows.find(",cs,4,10,2014-06-30T03:10:00,,,,,fail," + std::string(c.reason) + ","),
              std::string::npos)
        << rows;
    EXPECT_NE(rows.find(",in standby," + std::string(c.details) + "\r\n"), std::string::npos)
        << rows;
    EXPECT_NE(ReadMachineFile(kLog).find("Run interrupted: " + std::string(c.reason) +
                                         " at cycle 4 of cs, in standby, died "),
              std::string::npos);
    EXPECT_NE(sim::ConsoleTranscript().find("Vireo_20140630_030000 interrupted: " +
                                            std::string(c.reason)),
              std::string::npos);
    std::string problem;
    std::optional<RunRecord> closed = ReadRunRecordFile(kRecord, &problem);
    ASSERT_TRUE(closed && closed->end) << problem;
    EXPECT_EQ(closed->end->end, run_end::kInterrupted);
    EXPECT_EQ(closed->end->detail, c.reason);
    EXPECT_EQ(closed->end->cycle, 4);
    EXPECT_EQ(closed->end->phase, run_phase::kInStandby);

    // A closed run is never closed again.
    CloseDeadRuns(L"C:\\Vireo\\");
    EXPECT_EQ(ReadMachineFile(kResults), rows);
  }
}

TEST_F(PostMortemTest, RunsThatLiveEndedOrCannotBeReadAreLeftAsTheyAre) {
  const struct {
    const char* description;
    std::function<void()> plant;
    const char* console;  // what the start says of it, "" for nothing
  } kCases[] = {
      {"a run that ended",
       [] {
         RunRecord record = DeadRun();
         record.end = RunEnd{run_end::kCompleted, "", "cs", 10, "awake", "2014-06-30T04:00:00", ""};
         WriteRunRecordFile(kRecord, record);
       },
       ""},
      {"a run whose Vireo still lives",
       [] {
         RunRecord record = DeadRun();
         record.position.pid = os::CurrentProcessId();
         WriteRunRecordFile(kRecord, record);
       },
       ""},
      {"a torn record", [] { WriteMachineFile(kRecord, "VireoRun 1\r\nmachine=TAB-01\r\ncyc"); },
       "Vireo: run Vireo_20140630_030000: record damaged"},
      {"a foreign file", [] { WriteMachineFile(kRecord, std::string(100, '\xff')); },
       "Vireo: run Vireo_20140630_030000: record damaged"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.description);
    simtest::StartFreshMachine();
    SetUp();
    c.plant();
    const std::string before = ReadMachineFile(kRecord);
    sim::SetLocalTime({2014, 6, 30, 3, 20, 0, 0});

    CloseDeadRuns(L"C:\\Vireo\\");

    EXPECT_EQ(ReadMachineFile(kRecord), before);
    EXPECT_FALSE(os::FileExists(kResults));
    if (*c.console != '\0') {
      EXPECT_NE(sim::ConsoleTranscript().find(c.console), std::string::npos)
          << sim::ConsoleTranscript();
    } else {
      EXPECT_EQ(sim::ConsoleTranscript(), "");
    }
  }
}

struct CrashSetting {
  const wchar_t* name;
  uint32_t type;
  std::string bytes;
};

CrashSetting ExpandSz(const wchar_t* name, const std::wstring& text) {
  return {name, os::kRegExpandSz, EncodeRegSz(text)};
}

void SetCrashControl(const std::vector<CrashSetting>& settings) {
  os::RegKey key;
  ASSERT_EQ(os::RegCreateKey(os::RegRoot::LocalMachine,
                             L"SYSTEM\\CurrentControlSet\\Control\\CrashControl",
                             os::kKeyAllAccess | os::kKeyWow64_64Key, &key),
            0u);
  for (const CrashSetting& setting : settings) {
    ASSERT_EQ(os::RegSetValue(key, setting.name, setting.type, setting.bytes.data(),
                              static_cast<uint32_t>(setting.bytes.size())),
              0u);
  }
}

// The machine bugchecks, 0x9F, in the power transition it begins now and
// writes its dumps as its settings say.
void CrashTheMachine() {
  sim::ArmMachineDeaths("1:9F", 0);
  ASSERT_EQ(sim::CountPowerTransition(sim::Transition::Standby), sim::DeathDue::Crash);
}

TEST_F(PostMortemTest, FindsTheDumpWhereTheCrashControlSettingsPutIt) {
  const std::wstring tooLong = L"C:\\" + std::wstring(300, L'd') + L"\\MEMORY.DMP";
  const struct {
    const char* description;
    const char* arch;
    std::vector<CrashSetting> settings;
    bool crashBeforeTheCycle;
    const wchar_t* blamed;  // as this process reaches it; nullptr: no bugcheck
  } kCases[] = {
      {"the defaults", "x64", {}, false, L"C:\\Windows\\MEMORY.DMP"},
      {"both kinds on another drive", "x64",
       {ExpandSz(L"DumpFile", L"D:\\Dumps\\KERNEL.DMP"),
        ExpandSz(L"MinidumpDir", L"D:\\Dumps\\Small")},
       false, L"D:\\Dumps\\KERNEL.DMP"},
      {"small dumps alone, in a folder named by a variable", "x64",
       {{L"CrashDumpEnabled", os::kRegDword, EncodeDword(3)},
        ExpandSz(L"MinidumpDir", L"%systemdrive%\\Dumps")},
       false, L"C:\\Dumps\\063014-00001-01.dmp"},
      {"a plain string is a path as it stands", "x64",
       {{L"DumpFile", os::kRegSz, EncodeRegSz(L"D:\\Dumps\\KERNEL.DMP")},
        {L"MinidumpDir", os::kRegSz, EncodeRegSz(L"D:\\Dumps")}},
       false, L"D:\\Dumps\\KERNEL.DMP"},
      // Windows writes into its own System32, which this 32-bit process
      // reaches as Sysnative on 64-bit Windows only.
      {"in System32 of 64-bit Windows", "x64",
       {ExpandSz(L"DumpFile", L"%SystemRoot%\\System32\\Dumps\\MEMORY.DMP"),
        ExpandSz(L"MinidumpDir", L"%SystemRoot%\\System32\\Dumps")},
       false, L"C:\\Windows\\Sysnative\\Dumps\\MEMORY.DMP"},
      {"in System32 of 32-bit Windows", "x86",
       {ExpandSz(L"DumpFile", L"%SystemRoot%\\System32\\Dumps\\MEMORY.DMP"),
        ExpandSz(L"MinidumpDir", L"%SystemRoot%\\System32\\Dumps")},
       false, L"C:\\Windows\\System32\\Dumps\\MEMORY.DMP"},
      // A setting that names no place leaves the dump at its default.
      {"a number", "x64", {{L"DumpFile", os::kRegDword, EncodeDword(7)}}, false,
       L"C:\\Windows\\MEMORY.DMP"},
      {"longer than a path", "x64", {ExpandSz(L"DumpFile", tooLong)}, false,
       L"C:\\Windows\\MEMORY.DMP"},
      {"a variable Windows lacks", "x64",
       {ExpandSz(L"DumpFile", L"%NoSuchFolder%\\MEMORY.DMP")}, false,
       L"C:\\Windows\\MEMORY.DMP"},
      {"empty", "x64", {ExpandSz(L"DumpFile", L""), ExpandSz(L"MinidumpDir", L"")}, false,
       L"C:\\Windows\\MEMORY.DMP"},
      {"a dump elsewhere older than the cycle", "x64",
       {ExpandSz(L"DumpFile", L"D:\\Dumps\\KERNEL.DMP"),
        ExpandSz(L"MinidumpDir", L"D:\\Dumps")},
       true, nullptr},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.description);
    simtest::StartFreshMachine();
    SetUp();
    sim::SetSetting("arch", c.arch);
    SetCrashControl(c.settings);
    if (c.crashBeforeTheCycle) CrashTheMachine();
    sim::SetLocalTime({2014, 6, 30, 3, 10, 0, 0});
    const uint64_t cycleStart = sim::FileTimeNow();
    if (!c.crashBeforeTheCycle) CrashTheMachine();

    DeathVerdict verdict = JudgeDeathSince(cycleStart);

    if (c.blamed == nullptr) {
      EXPECT_EQ(verdict.cause, DeathCause::Unknown);
      EXPECT_EQ(verdict.dumpPath, L"");
      continue;
    }
    EXPECT_EQ(verdict.cause, DeathCause::Bugcheck);
    EXPECT_EQ(verdict.bugcheckCode, 0x9Fu);
    EXPECT_EQ(verdict.dumpPath, c.blamed);
  }
}

TEST_F(PostMortemTest, TheRunOfThisStartsLogIsNeverJudged) {
  Die(nullptr, nullptr);
  std::wcsncpy(AppState.LogFileName, kLog, 259);
  CloseDeadRuns(L"C:\\Vireo\\");
  AppState.LogFileName[0] = L'\0';
  EXPECT_FALSE(os::FileExists(kResults));
  std::string problem;
  EXPECT_FALSE(ReadRunRecordFile(kRecord, &problem)->end.has_value());
}

}  // namespace
