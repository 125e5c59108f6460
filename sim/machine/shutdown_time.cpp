#include "sim/machine/shutdown_time.h"

#include <cstdint>
#include <string>

#include "os/little_endian.h"
#include "os/registry.h"
#include "sim/machine/clock.h"
#include "sim/machine/host_files.h"
#include "sim/machine/registry_store.h"

namespace sim {

void RecordCleanShutdown() {
  const uint64_t fileTime = FileTimeNow();
  uint8_t bytes[8];
  PutLittleEndian32(bytes, static_cast<uint32_t>(fileTime));
  PutLittleEndian32(bytes + 4, static_cast<uint32_t>(fileTime >> 32));
  std::string folder = KeyFolder(os::RegRoot::LocalMachine,
                                 L"SYSTEM\\CurrentControlSet\\Control\\Windows",
                                 os::kKeyWow64_64Key);
  MakeDirectories(folder);
  WriteValueFile(ValueFile(folder, L"ShutdownTime"), os::kRegBinary, bytes, 8);
}

}  // namespace sim
