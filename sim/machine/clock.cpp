#include "sim/machine/clock.h"

#include <mutex>
#include <sstream>
#include <string>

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

// Days since 1970-01-01 of a civil date, and back (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int* year, int* month, int* day) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t y = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  *day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  *month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  *year = static_cast<int>(y + (*month <= 2));
}

uint64_t MsOf(const os::LocalTime& t) {
  int64_t days = DaysFromCivil(t.year, static_cast<unsigned>(t.month), static_cast<unsigned>(t.day));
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
  CivilFromDays(static_cast<int64_t>(now / 86400000ULL), &t.year, &t.month, &t.day);
  uint64_t msOfDay = now % 86400000ULL;
  t.hour = static_cast<int>(msOfDay / 3600000ULL);
  t.minute = static_cast<int>(msOfDay / 60000ULL % 60);
  t.second = static_cast<int>(msOfDay / 1000ULL % 60);
  t.milliseconds = static_cast<int>(msOfDay % 1000ULL);
  return t;
}

}  // namespace sim
