#include "sleep/fatal_exit.h"

#include "core/app_state.h"
#include "core/log.h"
#include "os/process.h"
#include "state/test_state.h"

void EndTestFatally() {
  SetTextColor(TextNormal);
  CloseLog();
  AbortTest();
  os::ExitProcess(kTestAbortedExitCode);
}
