#include "core/device_precheck.h"

#include "core/device_rescan.h"
#include "core/log.h"
#include "devices/device_lists.h"
#include "os/console.h"

bool OperatorWantsToContinue() {
  LogLine("Do you want to continue? (y/n, default is y)\n");
  int answer = os::ReadStdInChar();
  return answer != 'n' && answer != 'N';
}

bool RunDevicePrecheck(const TestConfig& config) {
  if (config.RescanEnabled == 1) RescanForHardwareChanges();
  if (!EnsureReferenceList()) return false;
  if (ReportAbnormalDevices()) return true;
  LogLine("Some device(s) state not correct.\n");
  if (OperatorWantsToContinue()) return true;
  LogLine("Exit...\n");
  return false;
}
