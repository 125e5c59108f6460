#include "app/driver.h"

#include <cstdint>

#include "app/command_line.h"
#include "app/ctrl_handler.h"
#include "app/device_precheck.h"
#include "app/log_start.h"
#include "app/test_cleanup.h"
#include "app/usage.h"
#include "core/app_state.h"
#include "core/external_tools.h"
#include "core/log.h"
#include "core/paths.h"
#include "core/results_file.h"
#include "core/run_identity.h"
#include "core/run_record_file.h"
#include "core/run_progress.h"
#include "core/test_abort.h"
#include "core/test_config.h"
#include "core/version.h"
#include "core/wait.h"
#include "os/clock.h"
#include "os/console.h"
#include "os/files.h"
#include "os/utf8.h"
#include "platform/acpi_device.h"
#include "restart/reboot_test.h"
#include "restart/shutdown_test.h"
#include "sleep/battery.h"
#include "sleep/connected_standby.h"
#include "sleep/cs_probe.h"
#include "sleep/hibernate.h"
#include "sleep/run_summary.h"
#include "sleep/trace.h"
#include "sleep/wdtf.h"
#include "state/post_mortem.h"
#include "state/start_page.h"
#include "state/test_state.h"

namespace {

void PrintBanner() {
  LogLine("VESK Aging Tool for Halden-T platform.\n");
  LogLine("Version: %s\n", kVireoVersion);
  LogLine("Release Date: 2014-06-30\n\n");
}

// A finished (or replaced) restart-driven test leaves nothing behind that
// would start it again at the next logon.
void RemoveSavedTest() {
  DeleteTestState();
  RunTool(Tool::TaskRemove);
}

void WaitForEnter() { os::ReadStdInChar(); }

// The last lines of a run: where its cycles are recorded and how to turn
// them into a page. The title says the run is over.
void PointToTheResults() {
  std::wstring results = ResultsFilePath();
  if (results.empty() || !os::FileExists(results)) return;
  int32_t failures = FailedCycles();
  EndProgress(L"Vireo: run complete, " + std::to_wstring(failures) +
              (failures == 1 ? L" failed cycle" : L" failed cycles"));
  LogLine("\nResults of every cycle: %S\n", results);
  LogLine("Report of the run: VireoReport.exe \"%S\"\n", results);
}

void LogDateTime(const char* format, const os::LocalTime& t) {
  LogLine(format, t.year, t.month, t.day, t.hour, t.minute, t.second);
}

void RunConnectedStandbyWithSummary(const TestConfig& config) {
  if (AppState.EnableBattAlwaysOn == 1 && PrintBatteryStatus() == 0) WaitSeconds(1);
  os::LocalTime start = os::GetLocalTime();
  uint32_t remainingBefore = 0;
  uint32_t remainingAfter = 0;
  uint32_t fullCharge = 0;
  ReadBatteryCapacity(&remainingBefore, &fullCharge);
  uint64_t startMs = os::TickCount64();
  RunConnectedStandbyTest(config, startMs);
  ReadBatteryCapacity(&remainingAfter, &fullCharge);
  os::LocalTime end = os::GetLocalTime();
  LogDateTime("\nStart at %.4d-%.2d-%.2d %.2d:%.2d:%.2d\n", start);
  LogDateTime("End at %.4d-%.2d-%.2d %.2d:%.2d:%.2d\n", end);
  // 64-bit: a soak test outlasts the 49.7 days of a 32-bit tick count.
  uint64_t elapsedSeconds = (os::TickCount64() - startMs) / 1000;
  PrintRunSummary(remainingBefore, remainingAfter, fullCharge,
                  static_cast<int32_t>(elapsedSeconds));
}

void RunConnectedStandbyScenario(const TestConfig& config) {
  if (CheckConnectedStandby() || config.SkipEnabled == 1) {
    if (EnsureWdtfInstalled() == 0) {
      // "faliled" (sic): lab scripts match the text as it has always read.
      LogRed("Install WDTF faliled\n");
    } else {
      RunConnectedStandbyWithSummary(config);
    }
  }
  WaitSeconds(3);
}

// The configuration the run follows: a saved test's, when one is found and
// the command line does not replace it, else the command line's.
struct RunConfiguration {
  TestConfig config;
  int32_t testCount = 0;  // the restarts a resumed test has made
  bool resumed = false;
};

// False when neither a saved test nor the command line gives one.
bool ResolveConfiguration(int argumentCount, wchar_t** arguments, RunConfiguration* run) {
  TestConfig saved = ZeroTestConfig();
  if (LoadTestState(&saved, &run->testCount)) {
    if (ParseCommandLine(argumentCount, arguments, &run->config)) {
      run->testCount = 0;
      RemoveSavedTest();
    } else {
      run->config = saved;
      run->resumed = true;
    }
    return true;
  }
  // A count read from a key that did not load belongs to no test.
  run->testCount = 0;
  bool leftover = TestStateKeyExists();
  if (!ParseCommandLine(argumentCount, arguments, &run->config)) return false;
  // An incomplete or damaged key must not lend its values (its boot count
  // above all) to the new test's state.
  if (leftover) DeleteTestState();
  return true;
}

// S4 and S5 need a timed wake-up, unless the operator skips the check.
bool WakeUpSupportedFor(const TestConfig& config) {
  if (config.S5Enabled != 1 && config.S4Enabled != 1) return true;
  if (QueryWakeSupport()) {
    LogLine("\nSystem wake up supported\n");
    return true;
  }
  if (config.SkipEnabled == 1) return true;
  LogLine("\nSystem wake up not supported\n");
  return false;
}

void RunTraceOnly() {
  StartTrace();
  WaitForEnter();
  EndTrace();
}

void RunHibernateScenario(const TestConfig& config) {
  RunHibernateTest(config, os::TickCount64());
  WaitSeconds(3);
}

// The reboot test, then the S5 test: each restart ends this process, and the
// next lifetime resumes with testCount.
void RunRestartScenarios(TestConfig config, int32_t testCount) {
  if (config.RebootEnabled == 1) {
    RunRebootTest(config, testCount);
    // The scenario's own test: a count at or past Cycle requested no restart.
    bool complete = testCount >= config.Cycle;
    if (complete) {
      if (config.S5Enabled == 1) {
        // The S5 test takes the saved state over in one step and keeps the
        // logon start: a power loss from here on is its first restart,
        // judged as any restart is, and never a run with nothing to resume.
        HandOverToS5Test(os::SystemTimeAsFileTime());
        LogLine("\nReboot test complete.\n");
      } else {
        RemoveSavedTest();
        LogLine("\nReboot test complete. Press Enter to exit.\n");
        WaitForEnter();
      }
    }
    WaitSeconds(3);
    // An S5 test in the same run starts from its first cycle, and only once
    // the reboot test is complete: a restart that is slow to end this
    // process must not find the S5 test saving over the reboot test's state.
    if (!complete) config.S5Enabled = 0;
    config.RebootEnabled = 0;
    testCount = 0;
  }

  if (config.S5Enabled == 1) {
    RunShutdownTest(config, testCount);
    if (testCount >= config.Cycle) {
      RemoveSavedTest();
      LogLine("\nS5 test complete. Press Enter to exit.\n");
      WaitForEnter();
    }
  }
}

void StartProgram(int argumentCount) {
  InitAppState();
  InstallTestAbort(CleanUpAbortedTest);
  SetTextColor(TextNormal);
  OpenLogForStart(argumentCount);
  PrintBanner();
  // Whatever this start goes on to do, a run that died before it is closed
  // first, while what Windows left of its death is still there.
  CloseDeadRuns(ProgramDirectory());
  os::AddConsoleCtrlHandler(ConsoleCtrlHandler);
}

void EndProgram() {
  // A test that goes on after a restart has not ended yet.
  if (!TestStateKeyExists()) {
    EndRunRecordAsNoted();
    PointToTheResults();
  }
  CloseLog();
  WaitSeconds(5);
  RestoreStartScreen();
}

// The arguments as given, for the record of who ran what.
std::string CommandLineText(int argumentCount, wchar_t** arguments) {
  std::string text;
  for (int i = 1; i < argumentCount; ++i) {
    if (i > 1) text += " ";
    text += os::Utf8FromWide(arguments[i]);
  }
  return text;
}

}  // namespace

int VireoMain(int argumentCount, wchar_t** arguments) {
  StartProgram(argumentCount);

  RunConfiguration run;
  if (!ResolveConfiguration(argumentCount, arguments, &run)) {
    PrintUsage();
    AbortTest();
    CloseLog();
    return 1;
  }
  const TestConfig& config = run.config;
  if (!WakeUpSupportedFor(config)) return 0;

  if (config.OnlyTrace == 1) {
    RunTraceOnly();
    return 0;
  }

  StartRunRecord(GatherRunIdentity(config, CommandLineText(argumentCount, arguments)));
  if (config.CheckDeviceEnabled == 1 && !run.resumed && !RunDevicePrecheck(config)) {
    EndRunRecord(run_end::kError, "device check before the test failed");
    CloseLog();
    return 1;
  }

  SetBootToDesktop();
  if (config.CsEnabled == 1) RunConnectedStandbyScenario(config);
  if (config.S4Enabled == 1) RunHibernateScenario(config);
  RunRestartScenarios(config, run.testCount);
  EndProgram();
  return 0;
}
