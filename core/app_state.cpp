#include "core/app_state.h"

#include "core/launch.h"

// Members are initialised in declaration order: the console first, then the
// WOW64 probe, then the (closed) log stream.
AppStateRecord::AppStateRecord() : ConsoleOut(os::StdOutHandle()), IsWow64(QueryIsWow64()) {}

AppStateRecord AppState;
