#include "sleep/hibernate.h"

#include <algorithm>
#include <optional>

#include "core/dated_line.h"
#include "core/external_tools.h"
#include "core/log.h"
#include "core/results_file.h"
#include "core/wait.h"
#include "devices/cycle_device_check.h"
#include "os/clock.h"
#include "os/last_error.h"
#include "os/wake_timer.h"
#include "sleep/battery.h"
#include "sleep/cycle_judgement.h"
#include "sleep/cycle_record.h"
#include "state/power_actions.h"

namespace {

constexpr int64_t kHundredNanosecondsPerSecond = 10000000;
constexpr uint8_t kHibernate = 0;

// False when the scenario ends here.
bool CheckDevicesAfterResume(const TestConfig& config, CycleResult* result) {
  bool passed = CheckDevicesForCycle(config, result);
  if (passed) return true;
  LogRed("Checking device lists failed.\n");
  if (config.CheckDeviceFailContinue != 1) return false;
  LogRed("Continue test....\n");
  return true;
}

}  // namespace

int64_t HibernationDueTime(int32_t sleepSeconds) {
  // A due time of zero or in the past fires before the machine is down and
  // wakes nothing: the machine would sleep until someone came by.
  int32_t seconds = std::clamp<int32_t>(sleepSeconds, 1, kLongestWaitSeconds);
  return -static_cast<int64_t>(seconds) * kHundredNanosecondsPerSecond;
}

void WaitWithWakeTimer(int64_t dueTime) {
  os::WakeTimer timer = os::CreateWakeTimer();
  if (!timer.IsOpen()) {
    LogRed("CreateWaitableTimer failed (%d)\n", os::LastError());
    return;
  }
  LogLine("Waiting for %ld seconds...\n", dueTime / -kHundredNanosecondsPerSecond);
  if (!os::ArmWakeTimer(timer, dueTime)) {
    LogRed("SetWaitableTimer failed (%d)\n", os::LastError());
    return;
  }
  HibernateSystem(kHibernate);
  if (os::WaitForWakeTimer(timer)) {
    LogLine("Timer was signaled.\n");
  } else {
    LogRed("WaitForSingleObject failed (%d)\n", os::LastError());
  }
  os::SetThreadExecutionState(os::kEsSystemRequired | os::kEsDisplayRequired);
}

void RunHibernateTest(const TestConfig& config, uint64_t startMs) {
  for (int32_t cycle = 1; cycle <= config.Cycle; ++cycle) {
    ShowCycleProgress("S4", config, cycle, startMs);
    CycleResult result;
    result.scenario = "s4";
    result.cycle = cycle;
    result.cyclesPlanned = config.Cycle;
    result.plannedSeconds = config.SleepTime;
    std::optional<BatteryLevel> batteryBefore = ReadBatteryLevel();
    LogDatedLine("%.4d-%.2d-%.2d %.2d:%.2d:%.2d\tEntering S4, Count = %d\n", cycle);
    result.entered = os::GetLocalTime();
    uint64_t start = os::TickCount64() / 1000;
    SyncLog();
    if (config.UseShutdown == 1) {
      LogLine("Hibernate the local computer.\n");
      RunTool(Tool::ShutdownHibernate);
    } else {
      WaitWithWakeTimer(HibernationDueTime(config.SleepTime));
    }
    LogDatedLine("%.4d-%.2d-%.2d %.2d:%.2d:%.2d\tExiting S4\n");
    result.resumed = os::GetLocalTime();
    result.measuredSeconds = static_cast<int64_t>(os::TickCount64() / 1000 - start);
    RecordBattery(batteryBefore, ReadBatteryLevel(), &result);

    if (config.CheckDeviceEnabled != 1) {
      AppendCycleResult(result);
    } else if (!CheckDevicesAfterResume(config, &result)) {
      return;
    }

    // A spent time budget ends the test with the same words as the last cycle.
    if (cycle == config.Cycle || TimeBudgetSpent(startMs, os::TickCount64(), config.TotalMinutes)) {
      LogLine("S4 test complete.\n");
      return;
    }
    WaitSeconds(AwakeSeconds(config));
  }
}
