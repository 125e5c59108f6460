#include "core/driver.h"

#include "core/app_state.h"
#include "core/ctrl_handler.h"
#include "core/log.h"

int VireoMain(int argumentCount, wchar_t**) {
  SetTextColor(TextNormal);
  OpenLog(argumentCount);
  LogLine("VESK Aging Tool for Halden-T platform.\n");
  LogLine("Version: 1.5.15\n");
  LogLine("Release Date: 2014-06-30\n\n");
  os::AddConsoleCtrlHandler(ConsoleCtrlHandler);
  CloseLog();
  return 0;
}
