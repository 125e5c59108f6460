#include "state/state_key.h"

#include "core/app_state.h"
#include "os/registry.h"

uint32_t StateKeyView() {
  return AppState.IsWow64 == 1 ? os::kKeyWow64_64Key : os::kKeyWow64_32Key;
}

uint32_t StateKeyAccess() { return os::kKeyAllAccess | StateKeyView(); }
