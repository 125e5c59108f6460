#include "app/test_cleanup.h"

#include "core/app_state.h"
#include "core/external_tools.h"
#include "sleep/trace.h"
#include "state/start_page.h"
#include "state/test_state.h"

void CleanUpAbortedTest() {
  if (AppState.TraceActive == 1) EndTrace();
  DeleteTestState();
  RunTool(Tool::TaskRemove);
  RestoreStartScreen();
}
