#include "support/program_runs.h"

#include "sim/machine/process_exit.h"
#include "sim/machine/programs.h"

namespace simtest {

std::vector<std::wstring> Launched() {
  std::vector<std::wstring> launched;
  for (const sim::Launch& launch : sim::Launches()) {
    launched.push_back(launch.program + L" " + launch.parameters);
  }
  return launched;
}

std::vector<std::wstring> LaunchedParameters(const std::wstring& program) {
  std::vector<std::wstring> parameters;
  for (const sim::Launch& launch : sim::Launches()) {
    size_t slash = launch.program.rfind(L'\\');
    if (launch.program.substr(slash + 1) == program) parameters.push_back(launch.parameters);
  }
  return parameters;
}

std::optional<uint32_t> ExitCodeOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const sim::ProcessExit& exit) {
    return exit.code;
  }
  return std::nullopt;
}

}  // namespace simtest
