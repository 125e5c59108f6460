// A fresh simulated machine for the connected-standby tests, with the
// physical-memory driver closed (its state is process-wide, like the
// program's).
#pragma once

#include <string>

#include "platform/mem_driver.h"
#include "sim/machine/services.h"
#include "sim/machine/windows_paths.h"
#include "sim/support/sim_machine.h"

namespace standbytest {

class StandbyMachineTest : public simtest::SimMachineTest {
 protected:
  void SetUp() override {
    SimMachineTest::SetUp();
    ClosePhysicalMemoryDriver();
    sim::ClearServiceCalls();
  }
  void TearDown() override { ClosePhysicalMemoryDriver(); }
};

// The program's physical-memory driver for the 64-bit machine, beside it.
inline void PlaceMemDriver() { sim::PlaceFile(L"C:\\Vireo\\MemDriverx64.sys", "driver"); }

inline std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

}  // namespace standbytest
