#include "sim_support/sim_machine.h"

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "core/app_state.h"
#include "core/launch.h"
#include "os/sim/internal.h"
#include "os/sim/machine.h"

namespace simtest {

void StartFreshMachine() {
  std::string base = "/tmp/vireo-sim-test-XXXXXX";
  const char* tmp = std::getenv("TMPDIR");
  if (tmp != nullptr && *tmp != '\0') base = std::string(tmp) + "/vireo-sim-test-XXXXXX";
  char* made = mkdtemp(&base[0]);
  ASSERT_NE(made, nullptr);
  sim::UseDirectory(made);
  sim::TrapProcessExit(true);
  AppState.LogStream.Close();
  AppState.LogFileName[0] = L'\0';
  AppState.IsWow64 = QueryIsWow64();
  AppState.FactoryMode = 0;
  AppState.EnableBattAlwaysOn = 0;
  AppState.TraceActive = 0;
}

std::string ReadMachineFile(const std::wstring& windowsPath) {
  std::string content;
  sim::ReadHostFile(sim::HostPath(windowsPath), &content);
  return content;
}

}  // namespace simtest
