#include "report/fleet_summary.h"

#include <algorithm>
#include <tuple>

namespace vireo::report {
namespace {

std::vector<const CycleRow*> RowsInCycleOrder(const ResultsFile& file, const std::string& scenario) {
  std::vector<const CycleRow*> rows;
  for (const CycleRow& row : file.rows) {
    if (row.scenario == scenario) rows.push_back(&row);
  }
  std::stable_sort(rows.begin(), rows.end(),
                   [](const CycleRow* a, const CycleRow* b) { return a->cycle < b->cycle; });
  return rows;
}

std::vector<std::string> ScenariosInFileOrder(const ResultsFile& file) {
  std::vector<std::string> scenarios;
  for (const CycleRow& row : file.rows) {
    if (std::find(scenarios.begin(), scenarios.end(), row.scenario) == scenarios.end()) {
      scenarios.push_back(row.scenario);
    }
  }
  return scenarios;
}

void AppendToSeries(RunSeries& series, const CycleRow& row) {
  series.cycle.push_back(row.cycle);
  series.plannedS.push_back(row.plannedS);
  series.toleranceS.push_back(row.toleranceS);
  series.measuredS.push_back(row.measuredS);
  series.s0i3Tenths.push_back(row.S0i3Tenths());
  series.time.push_back(row.resumed.value_or(row.entered));
  series.batteryMwh.push_back(row.batteryAfterMwh);
  series.failed.push_back(!row.passed);
}

std::vector<ReasonCount> CountByReason(const std::vector<FailedCycle>& failed) {
  std::vector<ReasonCount> counts;
  for (const FailedCycle& cycle : failed) {
    auto it = std::find_if(counts.begin(), counts.end(),
                           [&](const ReasonCount& c) { return c.reason == cycle.reason; });
    if (it == counts.end()) {
      counts.push_back({cycle.reason, 1});
    } else {
      ++it->count;
    }
  }
  std::stable_sort(counts.begin(), counts.end(),
                   [](const ReasonCount& a, const ReasonCount& b) { return a.count > b.count; });
  return counts;
}

RunSummary SummariseRun(const std::string& fileName, const std::vector<const CycleRow*>& rows,
                        const Thresholds& thresholds) {
  RunSummary run;
  run.file = fileName;
  run.machine = rows.front()->machine;
  run.scenario = rows.front()->scenario;
  run.start = rows.front()->entered;
  run.end = run.start;
  std::vector<double> s0i3, drainMw, drainPct;
  int64_t streak = 0;
  for (const CycleRow* row : rows) {
    run.start = std::min(run.start, row->entered);
    run.end = std::max(run.end, row->resumed.value_or(row->entered));
    run.cyclesPlanned = std::max(run.cyclesPlanned, row->cyclesPlanned);
    ++run.cyclesDone;
    if (row->passed) {
      ++run.passes;
      run.longestPassingStreak = std::max(run.longestPassingStreak, ++streak);
    } else {
      streak = 0;
      ++run.failures;
      if (!run.firstFailingCycle) run.firstFailingCycle = row->cycle;
      run.failedCycles.push_back(
          {row->cycle, row->entered, row->reason.empty() ? "(no reason given)" : row->reason,
           row->traceFile});
    }
    if (row->S0i3Tenths()) s0i3.push_back(*row->S0i3Tenths() / 10.0);
    if (row->drainMw) {
      drainMw.push_back(static_cast<double>(*row->drainMw));
      if (row->batteryFullMwh.value_or(0) > 0) {
        drainPct.push_back(100.0 * static_cast<double>(*row->drainMw) /
                           static_cast<double>(*row->batteryFullMwh));
      }
    }
    run.devicesLost += row->devicesLost;
    run.devicesChanged += row->devicesChanged;
    AppendToSeries(run.series, *row);
  }
  run.failuresByReason = CountByReason(run.failedCycles);
  if (!s0i3.empty()) run.lowestS0i3Pct = *std::min_element(s0i3.begin(), s0i3.end());
  run.medianS0i3Pct = Median(std::move(s0i3));
  run.medianDrainMw = Median(std::move(drainMw));
  run.medianDrainPctPerHour = Median(std::move(drainPct));
  run.lowResidency = run.medianS0i3Pct && *run.medianS0i3Pct < thresholds.minMedianS0i3Pct;
  run.highDrain =
      run.medianDrainPctPerHour && *run.medianDrainPctPerHour > thresholds.maxDrainPctPerHour;
  return run;
}

// Worst first: failed runs by their share of failed cycles, then runs with a
// warning, then the rest; ties by name so that the page is stable.
bool WorseThan(const RunSummary& a, const RunSummary& b) {
  const auto failedShare = [](const RunSummary& run) {
    return run.cyclesDone ? static_cast<double>(run.failures) / run.cyclesDone : 0.0;
  };
  const auto residency = [](const RunSummary& run) { return run.medianS0i3Pct.value_or(101.0); };
  const auto drain = [](const RunSummary& run) { return run.medianDrainPctPerHour.value_or(-1.0); };
  return std::make_tuple(-static_cast<int>(a.Judged()), -failedShare(a), -a.failures, residency(a),
                         -drain(a), a.machine, a.scenario, a.file) <
         std::make_tuple(-static_cast<int>(b.Judged()), -failedShare(b), -b.failures, residency(b),
                         -drain(b), b.machine, b.scenario, b.file);
}

}  // namespace

std::vector<FailureStretch> FailureStretches(const std::vector<FailedCycle>& failed) {
  std::vector<FailureStretch> stretches;
  for (const FailedCycle& cycle : failed) {
    if (!stretches.empty() && stretches.back().lastCycle + 1 == cycle.cycle &&
        stretches.back().first.reason == cycle.reason) {
      stretches.back().lastCycle = cycle.cycle;
    } else {
      stretches.push_back({cycle, cycle.cycle});
    }
  }
  return stretches;
}

Severity RunSummary::Judged() const {
  if (failures > 0) return Severity::kFailed;
  if (lowResidency || highDrain) return Severity::kWarning;
  return Severity::kGood;
}

std::optional<double> Median(std::vector<double> values) {
  if (values.empty()) return std::nullopt;
  const size_t middle = values.size() / 2;
  std::nth_element(values.begin(), values.begin() + middle, values.end());
  const double upper = values[middle];
  if (values.size() % 2) return upper;
  const double lower = *std::max_element(values.begin(), values.begin() + middle);
  return (lower + upper) / 2;
}

void FleetBuilder::CountDevices(const CycleRow& row) {
  for (const std::string& device : row.devices.lost) {
    DeviceCounts& counts = devices_[device];
    ++counts.lost;
    counts.machines.insert(row.machine);
  }
  for (const std::string& device : row.devices.changed) {
    DeviceCounts& counts = devices_[device];
    ++counts.changed;
    counts.machines.insert(row.machine);
  }
}

void FleetBuilder::Add(const ResultsFile& file) {
  for (const std::string& scenario : ScenariosInFileOrder(file)) {
    runs_.push_back(SummariseRun(file.name, RowsInCycleOrder(file, scenario), thresholds_));
  }
  for (const CycleRow& row : file.rows) CountDevices(row);
}

FleetSummary FleetBuilder::Finish() {
  FleetSummary fleet;
  fleet.runs = std::move(runs_);
  std::stable_sort(fleet.runs.begin(), fleet.runs.end(), WorseThan);
  for (auto& [device, counts] : devices_) {
    fleet.devices.push_back({device, counts.lost, counts.changed,
                             {counts.machines.begin(), counts.machines.end()}});
  }
  std::stable_sort(fleet.devices.begin(), fleet.devices.end(),
                   [](const DeviceRow& a, const DeviceRow& b) {
                     return a.timesLost + a.timesChanged > b.timesLost + b.timesChanged;
                   });
  devices_.clear();
  return fleet;
}

}  // namespace vireo::report
