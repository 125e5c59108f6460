// What a test run did on the simulated machine: the programs it started and
// how its process ended.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace simtest {

// Every program started on the machine, as "program parameters".
std::vector<std::wstring> Launched();
// Only the starts of one program, named by its file name whether it was
// started by name or by full path: their parameters.
std::vector<std::wstring> LaunchedParameters(const std::wstring& program);

// Runs a call that may end the process: nothing when it returned, else the
// exit code.
std::optional<uint32_t> ExitCodeOf(const std::function<void()>& call);

}  // namespace simtest
