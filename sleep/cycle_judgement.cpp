#include "sleep/cycle_judgement.h"

#include <algorithm>

StandbyTiming JudgeStandbyTiming(uint64_t startSeconds, uint64_t endSeconds, int32_t sleepTime,
                                 int32_t sleepTolerance) {
  // Signed 64-bit throughout: a negative setting must not turn into a huge
  // unsigned bound, and SleepTime + SleepTolerance must not overflow.
  int64_t elapsed = static_cast<int64_t>(endSeconds) - static_cast<int64_t>(startSeconds);
  if (elapsed <= sleepTime) return StandbyTiming::TooShort;
  if (elapsed > static_cast<int64_t>(sleepTime) + sleepTolerance) return StandbyTiming::TooLong;
  return StandbyTiming::Passed;
}

bool IsTraceMode(const TestConfig& config) {
  return config.TraceAll == 1 || config.TraceFailStop == 1 || config.TraceFailContinue == 1;
}

namespace {

Judgement JudgeTracedStandby(const TestConfig& config, bool reached, int32_t failCount) {
  Judgement judgement{{}, failCount};
  std::vector<CycleStep>& steps = judgement.steps;
  if (reached) {
    steps.push_back(CycleStep::EndTraceOk);
    // Only the trace of a failure is worth keeping in these modes.
    if (config.TraceFailStop == 1 || config.TraceFailContinue == 1) {
      steps.push_back(CycleStep::CheckTiming);
      steps.push_back(CycleStep::RemoveTrace);
    }
    judgement.failCount = 1;
    return judgement;
  }
  steps.push_back(CycleStep::EndTraceFail);
  if (config.TraceFailStop == 1) {
    if (config.AllowedFailCount < 2) {
      steps.push_back(CycleStep::ReportNotEnteredExit);
      steps.push_back(CycleStep::FatalExit);
      return judgement;
    }
    steps.push_back(CycleStep::ReportFailCountTraceStop);
    if (failCount >= config.AllowedFailCount) {
      steps.push_back(CycleStep::ReportMaximumReached);
      steps.push_back(CycleStep::ReportNotEnteredExit);
      steps.push_back(CycleStep::FatalExit);
      return judgement;
    }
    judgement.failCount = failCount + 1;
  }
  if (config.TraceFailContinue == 1) steps.push_back(CycleStep::ReportNotEnteredContinue);
  steps.push_back(CycleStep::Beep);
  return judgement;
}

Judgement JudgePlainStandby(const TestConfig& config, bool reached, int32_t failCount) {
  Judgement judgement{{}, failCount};
  std::vector<CycleStep>& steps = judgement.steps;
  if (reached) {
    judgement.failCount = 1;
    steps.push_back(CycleStep::CheckTiming);
    return judgement;
  }
  if (config.AllowedFailCount > 1) {
    steps.push_back(CycleStep::ReportFailCount);
    if (failCount >= config.AllowedFailCount) {
      steps.push_back(CycleStep::ReportMaximumReached);
      steps.push_back(CycleStep::EndScenario);
      return judgement;
    }
    judgement.failCount = failCount + 1;
  }
  steps.push_back(CycleStep::ReportNotEntered);
  return judgement;
}

}  // namespace

Judgement JudgeStandby(const TestConfig& config, bool reached, int32_t csFailCount) {
  return IsTraceMode(config) ? JudgeTracedStandby(config, reached, csFailCount)
                             : JudgePlainStandby(config, reached, csFailCount);
}

Judgement JudgeDeviceCheck(const TestConfig& config, bool passed, int32_t deviceFailCount) {
  Judgement judgement{{}, 1};
  if (passed) return judgement;
  std::vector<CycleStep>& steps = judgement.steps;
  steps.push_back(CycleStep::ReportDeviceCheckFailed);
  if (config.CheckDeviceFailContinue == 1) {
    steps.push_back(CycleStep::ReportContinueTest);
    return judgement;
  }
  judgement.failCount = deviceFailCount;
  if (config.AllowedFailCount < 2) {
    steps.push_back(CycleStep::EndScenario);
    return judgement;
  }
  steps.push_back(CycleStep::ReportDeviceFailCount);
  if (deviceFailCount >= config.AllowedFailCount) {
    steps.push_back(CycleStep::ReportDeviceMaximumReached);
    steps.push_back(CycleStep::EndScenario);
    return judgement;
  }
  judgement.failCount = deviceFailCount + 1;
  return judgement;
}

bool TimeBudgetSpent(uint64_t startMs, uint64_t nowMs, int32_t totalMinutes) {
  uint64_t elapsedSeconds = nowMs >= startMs ? (nowMs - startMs) / 1000 : 0;
  return static_cast<int64_t>(elapsedSeconds) > static_cast<int64_t>(totalMinutes) * 60;
}

int32_t AwakeSeconds(const TestConfig& config) {
  int64_t seconds = config.NonSleepTime;
  if (config.CheckDeviceEnabled == 1) seconds -= config.DelayTime;
  // Negative settings (or a DelayTime above NonSleepTime) mean no wait; the
  // wait itself bounds the long ones.
  return static_cast<int32_t>(std::clamp<int64_t>(seconds, 0, INT32_MAX));
}
