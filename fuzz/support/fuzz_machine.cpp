#include "fuzz/support/fuzz_machine.h"

#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "platform/process_state.h"
#include "sim/machine/console.h"
#include "sim/machine/directory.h"
#include "sim/machine/process_exit.h"
#include "sim/machine/process_scope.h"
#include "sim/machine/windows_paths.h"
#include "sim/standins/standins.h"

namespace fuzzmachine {
namespace {

void RedirectToNull(int descriptor, int mode) {
  int null = open("/dev/null", mode);
  if (null < 0) return;
  dup2(null, descriptor);
  close(null);
}

}  // namespace

void Prepare() {
  RedirectToNull(STDOUT_FILENO, O_WRONLY);
  sim::ShowConsoleOnHost(false);
  RedirectToNull(STDIN_FILENO, O_RDONLY);
  sim::InstallStandIns();
  sim::TrapProcessExit(true);
}

void StartFreshMachine() {
  ResetProcessState([] {
    // In memory: a new machine per input costs no file system calls.
    sim::UseMemoryMachine();
    sim::ResetProcess();
  });
}

void PlaceBytes(const wchar_t* windowsPath, const uint8_t* data, size_t size) {
  sim::PlaceFile(windowsPath, std::string(reinterpret_cast<const char*>(data), size));
}

}  // namespace fuzzmachine
