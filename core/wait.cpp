#include "core/wait.h"

#include "core/run_progress.h"
#include "os/clock.h"

namespace {

// How often the title's countdown moves on during a wait.
constexpr int32_t kCountdownStepSeconds = 30;

void Sleep(int32_t seconds) {
  // A day in milliseconds (86,400,000) fits the 32-bit argument with room to
  // spare; seconds * 1000 unbounded would not.
  os::SleepMs(static_cast<uint32_t>(seconds) * 1000u);
}

}  // namespace

void WaitSeconds(int32_t seconds) {
  if (seconds <= 0) return;
  if (seconds > kLongestWaitSeconds) seconds = kLongestWaitSeconds;
  if (!ProgressShown()) {
    Sleep(seconds);
    return;
  }
  for (int32_t left = seconds; left > 0;) {
    ShowWaitLeft(left);
    int32_t step = left < kCountdownStepSeconds ? left : kCountdownStepSeconds;
    Sleep(step);
    left -= step;
  }
  ShowWaitLeft(-1);
}
