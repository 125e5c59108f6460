#include "state/saved_log_name.h"

#include <cstdint>
#include <string>

#include "core/registry_values.h"
#include "os/registry.h"
#include "state/state_key.h"

SavedLogName ReadSavedLogName() {
  SavedLogName saved;
  os::RegKey key;
  if (os::RegOpenKey(os::RegRoot::LocalMachine, kStateKeyPath, StateKeyAccess(), &key) !=
      os::kErrorSuccess) {
    return saved;
  }
  uint32_t size = 0;
  os::RegQueryValue(key, L"LogFileName", nullptr, nullptr, &size);
  saved.present = size != 0;
  std::wstring name;
  if (ReadStringValue(key, L"LogFileName", 260, &name)) saved.path = name;
  return saved;
}
