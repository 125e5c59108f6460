// What the report says about each run (one scenario of one results file) and
// about the devices across the whole fleet, worked out from the rows alone.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <optional>
#include <string>
#include <vector>

#include "report/results_reader.h"

namespace vireo::report {

struct Thresholds {
  double minMedianS0i3Pct = 90.0;
  // 5% of a full charge over 16 hours of standby.
  double maxDrainPctPerHour = 5.0 / 16.0;
};

// Per cycle, in cycle order: what the plots draw.
struct RunSeries {
  std::vector<int64_t> cycle;
  std::vector<int64_t> plannedS;
  std::vector<int64_t> toleranceS;
  std::vector<std::optional<int64_t>> measuredS;
  std::vector<std::optional<int32_t>> s0i3Tenths;
  std::vector<int64_t> time;  // when the cycle ended (resumed, else entered)
  std::vector<std::optional<int64_t>> batteryMwh;  // after the cycle
  std::vector<bool> failed;
};

struct FailedCycle {
  int64_t cycle = 0;
  int64_t entered = 0;
  std::string reason;
  std::string traceFile;
};

// Failed cycles that follow one another with the same reason, read as one:
// a machine that stops reaching the deepest state fails every cycle after.
struct FailureStretch {
  FailedCycle first;
  int64_t lastCycle = 0;
  int64_t count() const { return lastCycle - first.cycle + 1; }
};

std::vector<FailureStretch> FailureStretches(const std::vector<FailedCycle>& failed);

struct ReasonCount {
  std::string reason;
  int64_t count = 0;
};

enum class Severity { kGood = 0, kWarning = 1, kFailed = 2 };

struct RunSummary {
  std::string file;
  std::string machine;
  std::string scenario;
  int64_t start = 0;
  int64_t end = 0;
  int64_t cyclesDone = 0;
  int64_t cyclesPlanned = 0;
  int64_t passes = 0;
  int64_t failures = 0;
  std::vector<ReasonCount> failuresByReason;  // most frequent first
  std::optional<int64_t> firstFailingCycle;
  int64_t longestPassingStreak = 0;
  std::optional<double> medianS0i3Pct;
  std::optional<double> lowestS0i3Pct;
  std::optional<double> medianDrainMw;
  std::optional<double> medianDrainPctPerHour;
  int64_t devicesLost = 0;
  int64_t devicesChanged = 0;
  bool lowResidency = false;
  bool highDrain = false;
  std::vector<FailedCycle> failedCycles;
  RunSeries series;

  Severity Judged() const;
};

struct DeviceRow {
  std::string device;
  int64_t timesLost = 0;
  int64_t timesChanged = 0;
  std::vector<std::string> machines;
};

struct FleetSummary {
  std::vector<RunSummary> runs;     // worst first
  std::vector<DeviceRow> devices;   // most often affected first
};

// Takes the files one by one, so that only the summaries stay in memory.
class FleetBuilder {
 public:
  explicit FleetBuilder(Thresholds thresholds = {}) : thresholds_(thresholds) {}
  void Add(const ResultsFile& file);
  FleetSummary Finish();

 private:
  struct DeviceCounts {
    int64_t lost = 0;
    int64_t changed = 0;
    std::set<std::string> machines;
  };
  void CountDevices(const CycleRow& row);

  Thresholds thresholds_;
  std::vector<RunSummary> runs_;
  std::map<std::string, DeviceCounts> devices_;
};

std::optional<double> Median(std::vector<double> values);

}  // namespace vireo::report
