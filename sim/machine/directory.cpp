#include "sim/machine/directory.h"

#include <unistd.h>

#include <filesystem>

#include <climits>
#include <cstdlib>

#include "sim/machine/clock.h"
#include "sim/machine/console.h"
#include "sim/machine/device_handlers.h"
#include "sim/machine/host_files.h"
#include "sim/machine/machine_store.h"
#include "sim/machine/programs.h"
#include "sim/machine/windows_paths.h"

namespace sim {
namespace {

std::string& DirectoryStorage() {
  static std::string directory;
  return directory;
}

std::string Absolute(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  char cwd[PATH_MAX];
  if (getcwd(cwd, sizeof cwd) == nullptr) return path;
  return std::string(cwd) + "/" + path;
}

// What this process remembers of a machine besides its directory.
void ForgetCachedState() {
  ForgetClock();
  ForgetConsole();
  ForgetStandIns();
  ForgetDevices();
}

// Stocks a machine new to the store, and forgets what this process
// remembered of the previous one.
void TakeMachine() {
  const std::string system32 = DirectoryStorage() + "/drive/c/Windows/System32";
  bool newMachine = !IsHostDirectory(system32);
  MakeDirectories(system32);
  // Where a 32-bit program's calls on System32 land on 64-bit Windows.
  MakeDirectories(DirectoryStorage() + "/drive/c/Windows/SysWOW64");
  ForgetCachedState();
  // Windows' own programs come with a new machine; a test that takes one
  // away keeps it away for the processes that follow.
  if (newMachine) {
    PlaceFile(L"C:\\Windows\\System32\\shutdown.exe");
    PlaceFile(L"C:\\Windows\\System32\\msiexec.exe");
  }
  // The running program is a file on its machine.
  std::wstring module = ModulePath();
  if (!IsHostFile(HostPath(module))) PlaceFile(module);
}

}  // namespace

void UseDirectory(const std::string& directory) {
  DirectoryStorage() = Absolute(directory);
  std::error_code ignored;
  std::filesystem::create_directories(DirectoryStorage(), ignored);
  UseFolderStore(DirectoryStorage());
  TakeMachine();
}

void UseMemoryMachine() {
  DirectoryStorage() = "/memory/vireo-sim";
  // Every new machine in memory is stocked alike (it has no settings yet):
  // the first is kept and the next ones are copies of it.
  if (UseStockedMemoryStore(DirectoryStorage())) {
    ForgetCachedState();
    return;
  }
  UseMemoryStore(DirectoryStorage());
  TakeMachine();
  KeepMemoryStock();
}

const std::string& Directory() {
  if (DirectoryStorage().empty()) {
    const char* fromEnvironment = std::getenv("VIREO_SIM_DIR");
    UseDirectory(fromEnvironment != nullptr && *fromEnvironment != '\0' ? fromEnvironment
                                                                         : "vireo-sim");
  }
  return DirectoryStorage();
}

}  // namespace sim
