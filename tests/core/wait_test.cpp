#include "core/wait.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "sim/machine/clock.h"
#include "sim/support/sim_machine.h"

namespace {

class WaitTest : public simtest::SimMachineTest {};

TEST_F(WaitTest, ConfiguredSecondsNeverMakeANearEndlessWait) {
  const uint64_t kDayMs = 24ull * 60 * 60 * 1000;
  const struct {
    int32_t seconds;
    uint64_t waitedMs;
  } kCases[] = {
      {-5, 0},
      {-2147483647 - 1, 0},
      {0, 0},
      {1, 1000},
      {90, 90000},
      // Past 4294967 seconds, seconds * 1000 no longer fits 32 bits.
      {86400, kDayMs},
      {86401, kDayMs},
      {4294968, kDayMs},
      {2147483647, kDayMs},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.seconds);
    uint64_t before = sim::NowMs();
    WaitSeconds(c.seconds);
    EXPECT_EQ(sim::NowMs() - before, c.waitedMs);
  }
}

}  // namespace
