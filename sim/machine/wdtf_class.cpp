#include "sim/machine/wdtf_class.h"

#include "os/registry.h"
#include "sim/machine/host_files.h"
#include "sim/machine/registry_store.h"
#include "sim/machine/settings.h"

namespace sim {

bool Wdtf2Registered() {
  uint32_t view = Is64BitMachine() ? os::kKeyWow64_64Key : os::kKeyWow64_32Key;
  return IsHostDirectory(KeyFolder(os::RegRoot::LocalMachine, kWdtf2ClassKey, view));
}

}  // namespace sim
