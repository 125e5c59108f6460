// A fresh simulated machine for each test, and ways to look at it.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace simtest {

// Makes a new, empty machine directory and points the simulator at it; the
// program's process-wide state starts as at process start-up.
void StartFreshMachine();

// The content of a file on the simulated machine ("" when missing).
std::string ReadMachineFile(const std::wstring& windowsPath);

// A test on a fresh simulated machine.
class SimMachineTest : public ::testing::Test {
 protected:
  void SetUp() override { StartFreshMachine(); }
};

}  // namespace simtest
