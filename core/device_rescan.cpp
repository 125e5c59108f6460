#include "core/device_rescan.h"

#include "core/external_tools.h"
#include "core/log.h"
#include "core/wait.h"

void RescanForHardwareChanges() {
  LogLine("Scaning for hardware change...\n");
  RunTool(Tool::DevconRescan);
  WaitSeconds(5);
}
