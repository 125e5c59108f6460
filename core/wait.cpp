#include "core/wait.h"

#include "os/clock.h"

void WaitSeconds(int32_t seconds) {
  if (seconds <= 0) return;
  if (seconds > kLongestWaitSeconds) seconds = kLongestWaitSeconds;
  // A day in milliseconds (86,400,000) fits the 32-bit argument with room to
  // spare; seconds * 1000 unbounded would not.
  os::SleepMs(static_cast<uint32_t>(seconds) * 1000u);
}
