#include "platform/s0ix.h"

#include <gtest/gtest.h>

#include <string>

#include "sim/machine/clock.h"
#include "sim/machine/console.h"
#include "sim/machine/device_handlers.h"
#include "sim/machine/memdriver_device.h"
#include "sim/machine/s0ix_counters.h"
#include "sim/machine/services.h"
#include "sim/machine/settings.h"
#include "sleep/standby_machine.h"

namespace {

using standbytest::PlaceMemDriver;

class S0ixTest : public standbytest::StandbyMachineTest {};

TEST(ParseS0ixBlockTest, FiveLittleEndianCountersInBlockOrder) {
  const uint8_t block[kS0ixBlockSize] = {0x01, 0, 0, 0,    0x02, 0, 0, 0,    0x03, 0,
                                         0,    0, 0, 0, 0, 0x80, 0x78, 0x56, 0x34, 0x12};
  S0ixResidency counters = ParseS0ixBlock(block);
  EXPECT_EQ(counters.s0ir, 1u);
  EXPECT_EQ(counters.s0i1, 2u);
  EXPECT_EQ(counters.s0i2, 3u);
  EXPECT_EQ(counters.s0i3, 0x80000000u);
  EXPECT_EQ(counters.s0i0, 0x12345678u);
}

TEST_F(S0ixTest, PrintsTheTotalAndEachShareInItsOwnOrder) {
  const struct {
    const char* description;
    sim::S0ixCounters counters;
    const char* expected;
    uint32_t result;
  } kCases[] = {
      {"a counter with its top bit set counts as a large positive number",
       {0x10, 0x20, 0x30, 0x80000000u, 0x40},
       "Total: 0x800000a0\n"
       "S0ir: 0x10, 0.00%\n"
       "S0i0: 0x40, 0.00%\n"
       "S0i1: 0x20, 0.00%\n"
       "S0i2: 0x30, 0.00%\n"
       "S0i3: 0x80000000, 100.00%\n",
       0x80000000u},
      {"shares of an ordinary standby",
       {100, 400, 500, 8500, 500},
       "Total: 0x2710\n"
       "S0ir: 0x64, 1.00%\n"
       "S0i0: 0x1f4, 5.00%\n"
       "S0i1: 0x190, 4.00%\n"
       "S0i2: 0x1f4, 5.00%\n"
       "S0i3: 0x2134, 85.00%\n",
       8500},
      {"the total is a 32-bit sum and wraps",
       {0, 0, 0, 0xFFFFFFFFu, 2},
       "Total: 0x1\n"
       "S0ir: 0x0, 0.00%\n"
       "S0i0: 0x2, 200.00%\n"
       "S0i1: 0x0, 0.00%\n"
       "S0i2: 0x0, 0.00%\n"
       "S0i3: 0xffffffff, 429496729500.00%\n",
       0xFFFFFFFFu},
      {"nothing counted: no share can be given",
       {0, 0, 0, 0, 0},
       "Total: 0x0\n"
       "S0ir: 0x0, n/a\n"
       "S0i0: 0x0, n/a\n"
       "S0i1: 0x0, n/a\n"
       "S0i2: 0x0, n/a\n"
       "S0i3: 0x0, n/a\n",
       0},
      {"a sum that wraps to zero has no shares either",
       {0x80000000u, 0, 0, 0x80000000u, 0},
       "Total: 0x0\n"
       "S0ir: 0x80000000, n/a\n"
       "S0i0: 0x0, n/a\n"
       "S0i1: 0x0, n/a\n"
       "S0i2: 0x0, n/a\n"
       "S0i3: 0x80000000, n/a\n",
       0x80000000u},
  };
  for (const auto& testCase : kCases) {
    SCOPED_TRACE(testCase.description);
    simtest::StartFreshMachine();
    ClosePhysicalMemoryDriver();
    PlaceMemDriver();
    sim::WriteS0ixCounters(testCase.counters);
    EXPECT_EQ(PrintS0ixResidency(), testCase.result);
    EXPECT_EQ(sim::ConsoleTranscript(), testCase.expected);
  }
}

TEST_F(S0ixTest, ResetClearsTheCountersAndLeavesTheDriverClosed) {
  PlaceMemDriver();
  sim::WriteS0ixCounters({1, 2, 3, 4, 5});
  // A driver that asks to be removed at its close shows that the reset
  // closed it.
  sim::SetSetting(sim::kMemDriverUnloadSetting, "1");
  ResetS0ixCounters();
  EXPECT_FALSE(sim::MemDriverRunning());
  sim::S0ixCounters counters = sim::ReadS0ixCounters();
  EXPECT_EQ(counters.s0ir + counters.s0i1 + counters.s0i2 + counters.s0i3 + counters.s0i0, 0u);
  EXPECT_EQ(sim::ConsoleTranscript(), "");
  // The next use installs it afresh.
  EXPECT_EQ(PrintS0ixResidency(), 0u);
  EXPECT_EQ(sim::ConsoleTranscript().substr(0, 12), "Total: 0x0\nS");
}

TEST_F(S0ixTest, AFailedOpeningIsReportedAtEveryCallWithoutNewAttempts) {
  uint64_t before = sim::NowMs();
  EXPECT_EQ(PrintS0ixResidency(), 0u);
  ResetS0ixCounters();
  EXPECT_EQ(PrintS0ixResidency(), 0u);
  EXPECT_EQ(sim::ConsoleTranscript(),
            "{red}Initialize Fail \n{normal}{red}Initialize Fail \n{normal}"
            "{red}Initialize Fail \n{normal}");
  EXPECT_EQ(sim::NowMs() - before, 600u);  // the four attempts happened once
}

TEST_F(S0ixTest, TransferErrorsAreReportedInRed) {
  PlaceMemDriver();
  sim::RegisterDevice(L"\\\\.\\MemDriver", [](uint32_t, const void*, uint32_t, void*, uint32_t,
                                              uint32_t* returned) {
    *returned = 0;
    return false;
  });
  EXPECT_EQ(PrintS0ixResidency(), 0u);
  ResetS0ixCounters();
  EXPECT_EQ(sim::ConsoleTranscript(),
            "{red}Read Physical Memory Error!\n{normal}"
            "{red}Write Physical Memory Error!\n{normal}");
}

}  // namespace
