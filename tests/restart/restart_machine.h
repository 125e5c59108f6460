// A simulated machine for the reboot and S5 tests, and ways to look at what
// a test run did to it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "sim/boot_runner/boot_loop.h"
#include "sim/support/sim_machine.h"
#include "support/program_runs.h"

namespace restarttest {

// Sets up the machine a restart-driven test needs: the logon task program and
// devcon beside Vireo, one device and the reference list taken of it, and
// no one at the keyboard.
void PrepareMachine();

class RestartMachineTest : public simtest::SimMachineTest {
 protected:
  void SetUp() override;
  void TearDown() override;
};

using simtest::ExitCodeOf;
using simtest::Launched;
using simtest::LaunchedParameters;

// The text with the date and time of each scenario line ("2014-06-30
// 09:30:05\t") replaced by "<date>\t".
std::string WithoutDates(const std::string& text);

// Vireo and VireoCheck run in this process, each start with the process-wide
// state of a new process.
sim::MachinePrograms InProcessPrograms();

// The log files in the program directory.
std::vector<std::string> LogFiles();

// How many times the pattern (a regular expression) occurs in the text.
int CountMatches(const std::string& text, const std::string& pattern);

}  // namespace restarttest
