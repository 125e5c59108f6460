// A restart-driven test on the simulated machine from the operator's command
// line to its end: whenever the machine has gone down, it is booted again,
// VireoCheck counts the boot, and Vireo starts without arguments as the
// logon start would start it.
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace sim {

// Abnormal boots, by number: boot 1 is the first after the operator's start.
struct BootInjections {
  std::set<int> extraBoots;    // an unplanned second boot follows: VireoCheck runs twice
  std::set<int> missedCounts;  // VireoCheck does not run at this boot
  int powerLossStart = 0;      // Vireo's start (1: the operator's) during which the
  int powerLossWrites = 0;     // power fails at this write of any kind, torn (power_cut.h)
};

// How the machine's programs are started; each returns when the program has
// ended. vireo gives Vireo's full exit code.
struct MachinePrograms {
  std::function<uint32_t(const std::vector<std::string>& arguments, bool atLogon)> vireo;
  std::function<void()> vireoCheck;
};

enum class RunEnd {
  MachineUp,     // Vireo ended and the machine stayed up: the test is over
  NoLogonStart,  // the machine booted, but nothing starts Vireo at logon
  BootLimit,     // the machine went down once more after the last boot allowed
};

struct RunOutcome {
  RunEnd end = RunEnd::MachineUp;
  int boots = 0;
  int vireoStarts = 0;
  uint32_t lastExitCode = 0;  // of Vireo's last start
  std::vector<int> writesPerStart;  // file and registry writes of each start of Vireo
};

RunOutcome RunAcrossRestarts(const std::vector<std::string>& arguments,
                             const BootInjections& injections, int maxBoots,
                             const MachinePrograms& programs);

// One line for a person: how the run ended.
std::string DescribeOutcome(const RunOutcome& outcome);
// "writes per start: 41 17 17": what a sweep of power cuts has to cover.
std::string DescribeWrites(const RunOutcome& outcome);

}  // namespace sim
