#include "sim/machine/clock.h"

#include <mutex>
#include <sstream>
#include <string>

#include "os/civil_date.h"
#include "sim/machine/directory.h"
#include "sim/machine/host_files.h"
#include "sim/machine/restarts.h"
#include "sim/machine/write_cache.h"

namespace sim {
namespace {

struct Clock {
  bool loaded = false;
  uint64_t nowMs = 0;
  uint64_t bootMs = 0;
};

std::mutex clockMutex;
Clock clock;

uint64_t MsOf(const os::LocalTime& t) {
  int64_t days = os::DaysFromCivil(t.year, static_cast<unsigned>(t.month),
                                   static_cast<unsigned>(t.day));
  return static_cast<uint64_t>(days) * 86400000ULL +
         static_cast<uint64_t>(t.hour * 3600 + t.minute * 60 + t.second) * 1000ULL +
         static_cast<uint64_t>(t.milliseconds);
}

std::string ClockPath() { return Directory() + "/clock"; }

void LoadLocked() {
  if (clock.loaded) return;
  std::string text;
  uint64_t now = 0, boot = 0;
  if (ReadHostFile(ClockPath(), &text) && (std::istringstream(text) >> now >> boot)) {
    clock.nowMs = now;
    clock.bootMs = boot;
  } else {
    clock.nowMs = MsOf({2014, 6, 30, 9, 30, 0, 0});
    clock.bootMs = clock.nowMs - 60000;
  }
  clock.loaded = true;
}

void StoreLocked() {
  WriteHostFileAtomically(ClockPath(),
                          std::to_string(clock.nowMs) + " " + std::to_string(clock.bootMs) + "\n");
}

}  // namespace

void ForgetClock() {
  std::lock_guard<std::mutex> lock(clockMutex);
  clock = Clock();
}

uint64_t NowMs() {
  std::lock_guard<std::mutex> lock(clockMutex);
  LoadLocked();
  return clock.nowMs;
}

uint64_t FileTimeNow() {
  constexpr uint64_t kMsFrom1601To1970 = 11644473600000ull;
  return (NowMs() + kMsFrom1601To1970) * 10000;
}

uint64_t MsSinceBoot() {
  std::lock_guard<std::mutex> lock(clockMutex);
  LoadLocked();
  return clock.nowMs - clock.bootMs;
}

void AdvanceMs(uint64_t milliseconds) {
  {
    std::lock_guard<std::mutex> lock(clockMutex);
    LoadLocked();
    clock.nowMs += milliseconds;
    StoreLocked();
  }
  WriteOutDueCache();
  // A restart that shutdown.exe scheduled begins once its moment has come.
  GoDownIfDue();
}

void SetLocalTime(const os::LocalTime& time) {
  std::lock_guard<std::mutex> lock(clockMutex);
  LoadLocked();
  uint64_t sinceBoot = clock.nowMs - clock.bootMs;
  clock.nowMs = MsOf(time);
  clock.bootMs = clock.nowMs - sinceBoot;
  StoreLocked();
}

void Boot() {
  std::lock_guard<std::mutex> lock(clockMutex);
  LoadLocked();
  clock.bootMs = clock.nowMs;
  StoreLocked();
}

os::LocalTime LocalTimeNow() {
  uint64_t now = NowMs();
  os::LocalTime t{};
  os::CivilDate date = os::CivilFromDays(static_cast<int64_t>(now / 86400000ULL));
  t.year = static_cast<int>(date.year);
  t.month = static_cast<int>(date.month);
  t.day = static_cast<int>(date.day);
  uint64_t msOfDay = now % 86400000ULL;
  t.hour = static_cast<int>(msOfDay / 3600000ULL);
  t.minute = static_cast<int>(msOfDay / 60000ULL % 60);
  t.second = static_cast<int>(msOfDay / 1000ULL % 60);
  t.milliseconds = static_cast<int>(msOfDay % 1000ULL);
  return t;
}

}  // namespace sim
