// Wake timers on the simulated machine. A timer lives as long as the
// process's handle to it; while it is armed with the resume flag and has
// not fired, a sleep with wake events enabled ends when it fires, on the
// virtual clock.
#include "os/wake_timer.h"

#include <cstdio>
#include <fstream>
#include <mutex>
#include <set>

#include "os/sim/machine.h"
#include "os/sim/power_platform.h"

namespace os {

class WakeTimerImpl {
 public:
  bool armed = false;
  bool resume = false;
  uint64_t dueMs = 0;  // on the virtual clock (ms since 1970)
};

}  // namespace os

namespace sim {
namespace {

constexpr uint32_t kErrorInvalidHandle = 6;
constexpr uint32_t kErrorNotEnoughMemory = 8;
constexpr uint32_t kErrorInvalidParameter = 87;
// FILETIME counts 100 ns from 1601-01-01, the virtual clock ms from 1970.
constexpr uint64_t kFiletimeEpochToUnixMs = 11644473600000ULL;

std::mutex timerMutex;

std::set<const os::WakeTimerImpl*>& LiveTimers() {
  static std::set<const os::WakeTimerImpl*> timers;
  return timers;
}

bool Fails(const char* step) { return GetSetting(kWakeTimerFailSetting, "") == step; }

void RecordPowerRequest(const std::string& line) {
  std::ofstream out(Directory() + "/power_requests.txt", std::ios::app | std::ios::binary);
  out << line << '\n';
}

uint64_t DueMs(int64_t dueTime) {
  if (dueTime < 0) return NowMs() + static_cast<uint64_t>(-(dueTime / 10000));
  uint64_t sinceFiletimeEpoch = static_cast<uint64_t>(dueTime) / 10000;
  return sinceFiletimeEpoch > kFiletimeEpochToUnixMs ? sinceFiletimeEpoch - kFiletimeEpochToUnixMs
                                                     : 0;
}

// The moment the first pending resume timer fires; false when none is
// pending.
bool NextWakeUp(uint64_t now, uint64_t* wakeAt) {
  std::lock_guard<std::mutex> lock(timerMutex);
  bool found = false;
  for (const os::WakeTimerImpl* timer : LiveTimers()) {
    if (!timer->armed || !timer->resume || timer->dueMs <= now) continue;
    if (!found || timer->dueMs < *wakeAt) *wakeAt = timer->dueMs;
    found = true;
  }
  return found;
}

}  // namespace

void SleepUntilWoken(uint64_t unattendedMs, bool wakeEventsEnabled) {
  uint64_t now = NowMs();
  uint64_t wakeAt = now + unattendedMs;
  // Without a wake timer to fire, the machine sleeps until someone wakes it.
  if (wakeEventsEnabled) NextWakeUp(now, &wakeAt);
  AdvanceMs(wakeAt - now);
}

}  // namespace sim

namespace os {

WakeTimer::WakeTimer() = default;
WakeTimer::WakeTimer(WakeTimerImpl* impl) : impl_(impl) {
  std::lock_guard<std::mutex> lock(sim::timerMutex);
  sim::LiveTimers().insert(impl);
}
WakeTimer::WakeTimer(WakeTimer&&) noexcept = default;
WakeTimer& WakeTimer::operator=(WakeTimer&& other) noexcept {
  if (this != &other) {
    WakeTimer gone(std::move(*this));
    impl_ = std::move(other.impl_);
  }
  return *this;
}
WakeTimer::~WakeTimer() {
  if (!impl_) return;
  std::lock_guard<std::mutex> lock(sim::timerMutex);
  sim::LiveTimers().erase(impl_.get());
}
bool WakeTimer::IsOpen() const { return impl_ != nullptr; }

WakeTimer CreateWakeTimer() {
  if (sim::Fails("create")) {
    sim::SetLastError(sim::kErrorNotEnoughMemory);
    return WakeTimer();
  }
  return WakeTimer(new WakeTimerImpl());
}

bool ArmWakeTimer(const WakeTimer& timer, int64_t dueTime) {
  if (!timer.IsOpen()) {
    sim::SetLastError(sim::kErrorInvalidHandle);
    return false;
  }
  sim::RecordPowerRequest("SetWaitableTimer due=" + std::to_string(dueTime) +
                          " period=0 resume=1");
  if (sim::Fails("set")) {
    sim::SetLastError(sim::kErrorInvalidParameter);
    return false;
  }
  std::lock_guard<std::mutex> lock(sim::timerMutex);
  timer.impl()->armed = true;
  timer.impl()->resume = true;
  timer.impl()->dueMs = sim::DueMs(dueTime);
  return true;
}

bool WaitForWakeTimer(const WakeTimer& timer) {
  // A timer that is not armed would never be signalled: the real wait would
  // last for ever, which a simulator cannot do.
  if (!timer.IsOpen() || !timer.impl()->armed || sim::Fails("wait")) {
    sim::SetLastError(sim::kErrorInvalidHandle);
    return false;
  }
  uint64_t now = sim::NowMs();
  if (timer.impl()->dueMs > now) sim::AdvanceMs(timer.impl()->dueMs - now);
  return true;
}

void SetThreadExecutionState(uint32_t flags) {
  char line[64];
  std::snprintf(line, sizeof line, "SetThreadExecutionState 0x%08X", flags);
  sim::RecordPowerRequest(line);
}

}  // namespace os
