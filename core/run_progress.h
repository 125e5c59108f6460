// Where a run stands, in the console window's title: the scenario, cycle k
// of N, the failures so far and the estimated end, and during a long wait
// the time left. The title is not logged, so the log stays as it is.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "os/clock.h"

struct RunProgress {
  std::string scenario;  // as the operator reads it: "connected standby", "S4", ...
  int32_t cycle = 0;
  int32_t cycles = 0;
  int32_t failures = 0;
  std::optional<os::LocalTime> estimatedEnd;
};

// waitLeftSeconds below 0: no wait is running.
std::wstring ProgressTitle(const RunProgress& progress, int64_t waitLeftSeconds);

// When the run will end if the cycles to come take as long as those done;
// none before a cycle is done.
std::optional<os::LocalTime> EstimateEnd(const os::LocalTime& now, int64_t elapsedSeconds,
                                         int32_t cyclesDone, int32_t cycles);

// Shows the progress in the title; waits then count down beside it.
void ShowProgress(const RunProgress& progress);
// The time left of a wait, while progress is shown (below 0: the wait ended).
void ShowWaitLeft(int64_t seconds);
bool ProgressShown();
// The run is over: the title says so and waits no longer count down.
void EndProgress(const std::wstring& title);
