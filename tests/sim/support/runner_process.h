// vireo-sim-run started as a person starts it, on the current simulated
// machine, with no one at the keyboard.
#pragma once

#include <string>
#include <vector>

namespace simtest {

struct RunnerRun {
  int status = -1;     // the runner's exit status, -1 when it did not run
  std::string output;  // its standard output and error together
};

RunnerRun RunRunner(const std::vector<std::string>& arguments);

}  // namespace simtest
