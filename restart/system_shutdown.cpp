#include "restart/system_shutdown.h"

#include "core/log.h"
#include "core/test_abort.h"
#include "restart/restart_cycle.h"
#include "state/power_actions.h"

void ShutdownSystem(const TestConfig& config, int32_t testCount) {
  if (!EnableShutdownPrivilege()) EndTestFatally();
  HandOverToNextLifetime(config, testCount, "Will Shutdown in 5 seconds\n");
  SyncLog();
  if (StartForcedShutdown()) return;
  LogRed("Can not shutdown system. Press Enter to exit.\n");
  EndTestFatally({/*waitForKey=*/true});
}
