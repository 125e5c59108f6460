#include "restart/restart_cycle.h"

#include <limits>

#include "core/device_rescan.h"
#include "core/external_tools.h"
#include "core/log.h"
#include "core/test_abort.h"
#include "core/wait.h"
#include "devices/list_comparison.h"
#include "devices/list_files.h"
#include "os/process.h"
#include "state/test_state.h"

void CheckDevicesAfterRestart(const TestConfig& config) {
  LogLine("Checking device lists.\n");
  WaitSeconds(config.DelayTime);
  if (config.RescanEnabled == 1) RescanForHardwareChanges();
  WriteCheckedDeviceList();
  if (CheckDeviceList()) return;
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

bool PrepareNextRestart(const TestConfig& config, int32_t testCount, const char* stayMessage,
                        int32_t* count) {
  if (testCount != 0 && config.CheckDeviceEnabled == 1) CheckDevicesAfterRestart(config);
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
  if (count == 1) RunTool(Tool::TaskAdd, os::ModuleFileName());
}
