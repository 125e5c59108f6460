#include "devices/cycle_device_check.h"

#include "core/device_rescan.h"
#include "core/log.h"
#include "core/wait.h"
#include "devices/device_check_outcome.h"
#include "devices/list_comparison.h"
#include "devices/list_files.h"

bool CheckDevicesForCycle(const TestConfig& config, CycleResult* result) {
  LogLine("Checking device lists.\n");
  WaitSeconds(config.DelayTime);
  if (config.RescanEnabled == 1) RescanForHardwareChanges();
  WriteCheckedDeviceList();
  bool passed = CheckDeviceList();
  TakeDeviceCheck(passed, result);
  AppendCycleResult(*result);
  return passed;
}
