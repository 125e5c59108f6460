#include "restart/restart_cycle.h"

#include <limits>
#include <optional>

#include "core/device_rescan.h"
#include "core/external_tools.h"
#include "core/local_time.h"
#include "core/log.h"
#include "core/results_file.h"
#include "core/test_abort.h"
#include "core/wait.h"
#include "devices/device_check_outcome.h"
#include "devices/list_comparison.h"
#include "devices/list_files.h"
#include "os/clock.h"
#include "os/process.h"
#include "state/restart_time.h"
#include "state/test_state.h"

namespace {

// The row of the restart this lifetime follows, before its device check.
CycleResult RestartResult(const char* scenario, const TestConfig& config, int32_t testCount) {
  CycleResult result;
  result.scenario = scenario;
  result.cycle = testCount;
  result.cyclesPlanned = config.Cycle;
  result.resumed = os::GetLocalTime();
  if (std::optional<os::LocalTime> asked = LoadRestartTime()) {
    result.entered = *asked;
    result.measuredSeconds = SecondsOf(*result.resumed) - SecondsOf(*asked);
  } else {
    result.entered = *result.resumed;
  }
  return result;
}

}  // namespace

void CheckDevicesAfterRestart(const TestConfig& config, CycleResult* result) {
  LogLine("Checking device lists.\n");
  WaitSeconds(config.DelayTime);
  if (config.RescanEnabled == 1) RescanForHardwareChanges();
  WriteCheckedDeviceList();
  bool passed = CheckDeviceList();
  TakeDeviceCheck(passed, result);
  AppendCycleResult(*result);
  if (passed) return;
  if (config.CheckDeviceFailContinue == 1) {
    LogRed("Checking device lists failed. Continue test....\n");
    return;
  }
  LogRed("Checking device lists failed. Press Enter to exit.\n");
  EndTestFatally({/*waitForKey=*/true});
}

int32_t SecondsBeforeNextRestart(const TestConfig& config) {
  // A resumed configuration comes from the registry as it is found there:
  // the difference is taken where it cannot overflow.
  int64_t seconds = config.NonSleepTime;
  if (config.CheckDeviceEnabled == 1) seconds -= config.DelayTime;
  if (seconds > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (seconds < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(seconds);
}

bool PrepareNextRestart(const char* scenario, const TestConfig& config, int32_t testCount,
                        const char* stayMessage, int32_t* count) {
  if (testCount != 0) {
    CycleResult result = RestartResult(scenario, config, testCount);
    if (config.CheckDeviceEnabled == 1) {
      CheckDevicesAfterRestart(config, &result);
    } else {
      AppendCycleResult(result);
    }
  }
  if (testCount >= config.Cycle) return false;
  *count = testCount + 1;
  // The first restart of a test follows at once.
  if (*count > 1) {
    int32_t seconds = SecondsBeforeNextRestart(config);
    LogLine(stayMessage, seconds);
    WaitSeconds(seconds);
  }
  return true;
}

void HandOverToNextLifetime(const TestConfig& config, int32_t count, const char* notice) {
  LogLine(notice);
  WaitSeconds(5);
  SaveTestState(config, count);
  SaveRestartTime(os::GetLocalTime());
  if (count == 1) RunTool(Tool::TaskAdd, os::ModuleFileName());
}
