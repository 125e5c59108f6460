#include "app/device_precheck.h"

#include "core/device_rescan.h"
#include "core/log.h"
#include "devices/abnormal_report.h"
#include "devices/list_files.h"
#include "os/console.h"

bool OperatorWantsToContinue() {
  LogLine("Do you want to continue? (y/n, default is y)\n");
  int answer = os::ReadStdInChar();
  // The answer is the first character; the rest of the line, its Enter
  // above all, must not answer a later "Press Enter" pause or count as one
  // of the manual shutdown's keys.
  for (int c = answer; c != '\n' && c != -1;) c = os::ReadStdInChar();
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
