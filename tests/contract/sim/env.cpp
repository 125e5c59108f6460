// The contract suite on the simulated machine.
#include "contract/contract_env.h"

#include "os/files.h"
#include "os/process.h"
#include "sim/machine/programs.h"
#include "sim/machine/windows_paths.h"
#include "sim/support/sim_machine.h"

namespace contract {

void SetUpMachine() { simtest::StartFreshMachine(); }

void TearDownMachine() {}

std::wstring TempDirectory() {
  sim::PlaceFile(L"C:\\Temp\\contract\\.keep");
  os::DeleteFile(L"C:\\Temp\\contract\\.keep");
  return L"C:\\Temp\\contract";
}

std::wstring RegistryTestKey() { return L"SOFTWARE\\VireoContractTest"; }

void MakeMarkerProgram(const std::wstring& directory, const std::wstring& name,
                       const std::wstring& marker) {
  sim::PlaceFile(directory + L"\\" + name);
  sim::RegisterStandIn(name, [marker](const os::LaunchRequest&) { sim::PlaceFile(marker); });
}

bool MachineIs64Bit() { return os::IsWow64Process() == 1; }

}  // namespace contract
