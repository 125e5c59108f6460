#include "core/dated_line.h"
#include "core/external_tools.h"
#include "core/log.h"
#include "state/power_actions.h"
#include "state/restart_cycle.h"
#include "state/restart_tests.h"

void RunRebootTest(const TestConfig& config, int32_t testCount) {
  int32_t count = 0;
  if (!PrepareNextRestart(config, testCount, "Will reboot in %u seconds.\n", &count)) return;
  LogDatedLine("%.4d-%.2d-%.2d %.2d:%.2d:%.2d\tRebooting..., Count = %d\n", count);
  HandOverToNextLifetime(config, count, "Will reboot in 5 seconds\n");
  if (config.UseShutdown == 1) {
    RunTool(Tool::ShutdownRestart);
    return;
  }
  // The API path has always announced itself this way, reboot or not.
  LogLine("Call API to shutdown\n");
  RebootSystem();
}
