#include "core/run_progress.h"

#include "core/format.h"
#include "core/local_time.h"
#include "os/console_title.h"
#include "os/text.h"

namespace {

std::optional<RunProgress> shown;

std::string Duration(int64_t seconds) {
  int64_t hours = seconds / 3600;
  int minutes = static_cast<int>(seconds % 3600 / 60);
  int rest = static_cast<int>(seconds % 60);
  if (hours == 0) return FormatText("%d:%.2d", {minutes, rest});
  return std::to_string(hours) + FormatText(":%.2d:%.2d", {minutes, rest});
}

}  // namespace

std::wstring ProgressTitle(const RunProgress& progress, int64_t waitLeftSeconds) {
  std::string title = "Vireo: " + progress.scenario + ", cycle " + std::to_string(progress.cycle) +
                      " of " + std::to_string(progress.cycles) + ", " +
                      std::to_string(progress.failures) +
                      (progress.failures == 1 ? " failure" : " failures");
  if (progress.estimatedEnd) {
    const os::LocalTime& t = *progress.estimatedEnd;
    title += FormatText(", ends about %.4d-%.2d-%.2d %.2d:%.2d",
                        {t.year, t.month, t.day, t.hour, t.minute});
  }
  if (waitLeftSeconds >= 0) title += ", next in " + Duration(waitLeftSeconds);
  return os::AnsiToWide(title);
}

std::optional<os::LocalTime> EstimateEnd(const os::LocalTime& now, int64_t elapsedSeconds,
                                         int32_t cyclesDone, int32_t cycles) {
  if (cyclesDone <= 0 || elapsedSeconds < 0) return std::nullopt;
  int64_t left = cycles > cyclesDone ? cycles - cyclesDone : 0;
  int64_t perCycle = elapsedSeconds / cyclesDone;
  return LocalTimeOf(SecondsOf(now) + perCycle * left);
}

void ShowProgress(const RunProgress& progress) {
  shown = progress;
  os::SetConsoleTitle(ProgressTitle(progress, -1));
}

void ShowWaitLeft(int64_t seconds) {
  if (shown) os::SetConsoleTitle(ProgressTitle(*shown, seconds));
}

bool ProgressShown() { return shown.has_value(); }

void EndProgress(const std::wstring& title) {
  shown.reset();
  os::SetConsoleTitle(title);
}
