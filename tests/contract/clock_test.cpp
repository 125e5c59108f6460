// Time as the tool reads it: tick counts to measure standby and budgets, the
// local time for log names and dated lines.
#include <cstdint>

#include "os/clock.h"
#include "contract/seam_test.h"

namespace contract {
namespace {

using ClockContract = SeamTest;

TEST_F(ClockContract, SleepingMovesBothTickCountsOn) {
  // The system's tick moves in steps of up to about 16 ms, so a full second
  // of sleep may read a step short.
  const uint64_t kAtLeastMs = 1000 - 32;
  const uint32_t before32 = os::TickCount();
  const uint64_t before64 = os::TickCount64();
  os::SleepMs(1000);
  const uint32_t after32 = os::TickCount();
  const uint64_t after64 = os::TickCount64();
  EXPECT_GE(after64 - before64, kAtLeastMs);
  // Unsigned difference: right across the 49-day wrap as well.
  EXPECT_GE(static_cast<uint32_t>(after32 - before32), kAtLeastMs);
}

TEST_F(ClockContract, LocalTimeFieldsAreInRange) {
  const os::LocalTime now = os::GetLocalTime();
  EXPECT_GE(now.year, 1601);
  EXPECT_LE(now.year, 30827);
  EXPECT_GE(now.month, 1);
  EXPECT_LE(now.month, 12);
  EXPECT_GE(now.day, 1);
  EXPECT_LE(now.day, 31);
  EXPECT_GE(now.hour, 0);
  EXPECT_LE(now.hour, 23);
  EXPECT_GE(now.minute, 0);
  EXPECT_LE(now.minute, 59);
  EXPECT_GE(now.second, 0);
  EXPECT_LE(now.second, 59);
  EXPECT_GE(now.milliseconds, 0);
  EXPECT_LE(now.milliseconds, 999);
}

}  // namespace
}  // namespace contract
