// The console title that tells the operator where a run stands.
#include "core/run_progress.h"

#include <gtest/gtest.h>

#include <string>

#include "core/wait.h"
#include "sim/machine/clock.h"
#include "sim/machine/console_title.h"
#include "sim/support/sim_machine.h"

namespace {

std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

TEST(RunProgressTest, TheTitleSaysScenarioCycleFailuresEndAndWait) {
  RunProgress progress;
  progress.scenario = "connected standby";
  progress.cycle = 4312;
  progress.cycles = 10000;
  progress.failures = 1;
  const os::LocalTime end{2026, 12, 20, 7, 5, 59, 0};
  const struct {
    const char* description;
    int32_t failures;
    std::optional<os::LocalTime> end;
    int64_t waitLeft;
    const char* title;
  } kCases[] = {
      {"no estimate yet", 0, std::nullopt, -1, "Vireo: connected standby, cycle 4312 of 10000, 0 failures"},
      {"one failure, an estimate", 1, end, -1,
       "Vireo: connected standby, cycle 4312 of 10000, 1 failure, ends about 2026-12-20 07:05"},
      {"a wait of minutes", 2, end, 90,
       "Vireo: connected standby, cycle 4312 of 10000, 2 failures, ends about 2026-12-20 07:05, "
       "next in 1:30"},
      {"a wait of hours", 2, std::nullopt, 3 * 3600 + 65,
       "Vireo: connected standby, cycle 4312 of 10000, 2 failures, next in 3:01:05"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.description);
    progress.failures = c.failures;
    progress.estimatedEnd = c.end;
    EXPECT_EQ(Narrow(ProgressTitle(progress, c.waitLeft)), c.title);
  }
}

TEST(RunProgressTest, TheEndIsEstimatedFromTheCyclesDone) {
  const os::LocalTime now{2026, 12, 31, 23, 0, 0, 0};
  // Four cycles took an hour: six more take an hour and a half, into the new
  // year.
  std::optional<os::LocalTime> end = EstimateEnd(now, 3600, 4, 10);
  ASSERT_TRUE(end);
  EXPECT_EQ(end->year, 2027);
  EXPECT_EQ(end->month, 1);
  EXPECT_EQ(end->day, 1);
  EXPECT_EQ(end->hour, 0);
  EXPECT_EQ(end->minute, 30);
  EXPECT_FALSE(EstimateEnd(now, 0, 0, 10)) << "nothing to go by before a cycle is done";
}

class WaitCountdownTest : public simtest::SimMachineTest {};

TEST_F(WaitCountdownTest, ALongWaitCountsDownInTheTitleAndEndsWhereItWould) {
  RunProgress progress;
  progress.scenario = "S4";
  progress.cycle = 1;
  progress.cycles = 2;
  ShowProgress(progress);
  uint64_t before = sim::NowMs();
  int changesBefore = sim::ConsoleTitleChanges();
  WaitSeconds(95);
  EXPECT_EQ(sim::NowMs() - before, 95000u);
  // 95, 65, 35 and 5 seconds left, then the wait is over.
  EXPECT_EQ(sim::ConsoleTitleChanges() - changesBefore, 5);
  EXPECT_EQ(Narrow(sim::ConsoleTitle()), "Vireo: S4, cycle 1 of 2, 0 failures");
  EndProgress(L"Vireo: run complete");
  WaitSeconds(95);
  EXPECT_EQ(Narrow(sim::ConsoleTitle()), "Vireo: run complete");
}

}  // namespace
