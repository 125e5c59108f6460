#include "state/state_key.h"

#include "core/app_state.h"

uint32_t StateKeyView() { return NativeViewFor(AppState.IsWow64 == 1); }

uint32_t StateKeyAccess() { return NativeAccessFor(AppState.IsWow64 == 1); }
