#include "core/app_state.h"

#include "core/launch.h"

AppStateRecord AppState;

void InitAppState() {
  AppState.ConsoleOut = os::StdOutHandle();
  AppState.IsWow64 = QueryIsWow64();
}
