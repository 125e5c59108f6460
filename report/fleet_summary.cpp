#include "report/fleet_summary.h"

#include <algorithm>
#include <cctype>
#include <tuple>

#include "report/local_time.h"
#include "report/run_accumulator.h"

namespace vireo::report {

struct FleetBuilder::OpenFile {
  std::string name;
  std::optional<RunRecord> record;
  std::vector<RunAccumulator> runs;
  std::vector<std::string> machines;
};

namespace {

// Failed runs by their share of failed cycles after the interrupted and
// silent ones, then runs with a warning, then the rest; ties by name so that
// the page is stable.
bool WorseThan(const RunSummary& a, const RunSummary& b) {
  const auto failedShare = [](const RunSummary& run) {
    return run.cyclesDone ? static_cast<double>(run.failures) / run.cyclesDone : 0.0;
  };
  const auto residency = [](const RunSummary& run) { return run.medianS0i3Pct.value_or(101.0); };
  const auto drain = [](const RunSummary& run) { return run.medianDrainPctPerHour.value_or(-1.0); };
  return std::make_tuple(!a.endState.Alarming(), -static_cast<int>(a.Judged()), -failedShare(a),
                         -a.failures, residency(a), -drain(a), a.machine, a.scenario, a.file) <
         std::make_tuple(!b.endState.Alarming(), -static_cast<int>(b.Judged()), -failedShare(b),
                         -b.failures, residency(b), -drain(b), b.machine, b.scenario, b.file);
}

// Firmware strings that differ only in spaces or case are one version.
std::string GroupKey(std::string_view label) {
  std::string key;
  key.reserve(label.size());
  bool space = false;
  for (unsigned char c : label) {
    if (std::isspace(c)) {
      space = !key.empty();
      continue;
    }
    if (space) key += ' ';
    space = false;
    key += static_cast<char>(std::tolower(c));
  }
  return key;
}

// A view into the run, which outlives every table built from it.
std::string_view GroupLabel(const RunSummary& run, GroupBy by) {
  const RunIdentity& id = run.identity;
  const auto known = [](const std::string& text) {
    return text.empty() ? std::string_view("unknown") : std::string_view(text);
  };
  switch (by) {
    case GroupBy::kModel: return known(id.model);
    case GroupBy::kBiosVersion: return known(id.biosVersion);
    case GroupBy::kWindowsBuild: return known(id.windowsBuild);
    case GroupBy::kScenario: break;
  }
  return run.scenario;
}

struct GroupAccumulator {
  GroupRow row;
  std::set<std::string_view> machines;
  std::set<std::string_view> spellings;
  std::vector<double> s0i3, drainMw, drainPct, exitLatencyMs;
};

GroupRow FinishGroup(GroupAccumulator& group) {
  GroupRow row = group.row;
  row.machines = static_cast<int64_t>(group.machines.size());
  row.failureRate = FailureRate(row.failedCycles, row.cycles);
  row.interruptedPer1000 = row.cycles ? 1000.0 * row.interruptedRuns / row.cycles : 0;
  if (!group.s0i3.empty()) {
    row.lowestS0i3Pct = *std::min_element(group.s0i3.begin(), group.s0i3.end());
  }
  row.medianS0i3Pct = Median(group.s0i3);
  row.medianDrainMw = Median(group.drainMw);
  row.medianExitLatencyMs = Median(group.exitLatencyMs);
  row.medianDrainPctPerHour = Median(group.drainPct);
  return row;
}

GroupTable BuildGroups(const std::vector<RunSummary>& runs, GroupBy by,
                       std::vector<InputProblem>& problems) {
  std::map<std::string, GroupAccumulator> groups;
  for (const RunSummary& run : runs) {
    const std::string_view label = GroupLabel(run, by);
    GroupAccumulator& group = groups[GroupKey(label)];
    if (group.row.label.empty()) group.row.label = std::string(label);
    group.spellings.insert(label);
    group.machines.insert(run.machine);
    ++group.row.runs;
    group.row.cycles += run.cyclesDone;
    group.row.failedCycles += run.failures;
    group.row.interruptedRuns += run.endState.kind == EndKind::kInterrupted;
    if (run.lowestS0i3Pct) group.s0i3.push_back(*run.lowestS0i3Pct);
    if (run.medianDrainMw) group.drainMw.push_back(*run.medianDrainMw);
    if (run.medianExitLatencyMs) group.exitLatencyMs.push_back(*run.medianExitLatencyMs);
    if (run.worstExitLatencyMs) {
      group.row.worstExitLatencyMs =
          std::max(group.row.worstExitLatencyMs.value_or(0), *run.worstExitLatencyMs);
    }
    if (run.medianDrainPctPerHour) group.drainPct.push_back(*run.medianDrainPctPerHour);
  }
  GroupTable table;
  table.by = by;
  for (auto& [key, group] : groups) {
    if (group.spellings.size() > 1) {
      std::string names;
      for (std::string_view spelling : group.spellings) {
        names += names.empty() ? "'" : ", '";
        names += spelling;
        names += '\'';
      }
      problems.push_back({GroupingName(by), 0,
                          "spelled " + std::to_string(group.spellings.size()) + " ways (" + names +
                              "), read as one"});
    }
    table.rows.push_back(FinishGroup(group));
  }
  std::stable_sort(table.rows.begin(), table.rows.end(),
                   [](const GroupRow& a, const GroupRow& b) { return a.cycles > b.cycles; });
  for (size_t a = 0; a < table.rows.size(); ++a) {
    table.comparisons.emplace_back();
    for (size_t b = a + 1; b < table.rows.size(); ++b) {
      const GroupRow &ga = table.rows[a], &gb = table.rows[b];
      table.comparisons.back().push_back(CompareInWords(ga.label, ga.failedCycles, ga.cycles,
                                                        gb.label, gb.failedCycles, gb.cycles));
    }
  }
  return table;
}

// A group's lowest S0i3 share is the lowest of its runs; its median is the
// median of its runs' medians.
void UseRunMedians(GroupTable& table, const std::vector<RunSummary>& runs) {
  for (GroupRow& row : table.rows) {
    const std::string key = GroupKey(row.label);
    std::vector<double> medians;
    for (const RunSummary& run : runs) {
      if (run.medianS0i3Pct && GroupKey(GroupLabel(run, table.by)) == key) {
        medians.push_back(*run.medianS0i3Pct);
      }
    }
    row.medianS0i3Pct = Median(medians);
  }
}

// The two BIOS versions of one model with the most cycles between them.
std::string DefaultComparison(const std::vector<RunSummary>& runs) {
  struct Counts {
    std::string label;
    int64_t cycles = 0, failed = 0;
  };
  std::map<std::string, std::map<std::string, Counts>> byModel;
  for (const RunSummary& run : runs) {
    Counts& counts = byModel[GroupKey(GroupLabel(run, GroupBy::kModel))]
                            [GroupKey(GroupLabel(run, GroupBy::kBiosVersion))];
    if (counts.label.empty()) counts.label = std::string(GroupLabel(run, GroupBy::kBiosVersion));
    counts.cycles += run.cyclesDone;
    counts.failed += run.failures;
  }
  std::string best;
  int64_t bestCycles = 0;
  for (const auto& [model, versions] : byModel) {
    std::vector<Counts> sorted;
    for (const auto& [key, counts] : versions) sorted.push_back(counts);
    if (sorted.size() < 2) continue;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Counts& a, const Counts& b) { return a.cycles > b.cycles; });
    if (sorted[0].cycles + sorted[1].cycles <= bestCycles) continue;
    bestCycles = sorted[0].cycles + sorted[1].cycles;
    std::string modelLabel;
    for (const RunSummary& run : runs) {
      if (GroupKey(GroupLabel(run, GroupBy::kModel)) == model) {
        modelLabel = std::string(GroupLabel(run, GroupBy::kModel));
        break;
      }
    }
    best = modelLabel + ", BIOS " +
           CompareInWords(sorted[0].label, sorted[0].failed, sorted[0].cycles, sorted[1].label,
                          sorted[1].failed, sorted[1].cycles);
  }
  return best;
}

std::vector<DistinctFailure> BuildFailures(const std::vector<RunSummary>& runs) {
  std::map<std::string, std::set<std::string>> machinesOfModel;
  for (const RunSummary& run : runs) {
    machinesOfModel[std::string(GroupLabel(run, GroupBy::kModel))].insert(run.machine);
  }
  std::map<std::string, DistinctFailure> found;
  std::map<std::string, std::map<std::string, std::set<std::string>>> struckByModel;
  for (size_t i = 0; i < runs.size(); ++i) {
    const RunSummary& run = runs[i];
    for (const ReasonCount& reason : run.failuresByReason) {
      DistinctFailure& failure = found[reason.reason];
      if (failure.runs.empty() || reason.firstTime < failure.firstTime) {
        failure.firstTime = reason.firstTime, failure.firstRun = i;
      }
      if (failure.runs.empty() || reason.lastTime > failure.lastTime) {
        failure.lastTime = reason.lastTime, failure.lastRun = i;
      }
      failure.failure = reason.reason;
      failure.cycles += reason.count;
      failure.machines.insert(run.machine);
      failure.runs.push_back(i);
      struckByModel[reason.reason][std::string(GroupLabel(run, GroupBy::kModel))].insert(
          run.machine);
    }
  }
  std::vector<DistinctFailure> failures;
  for (auto& [text, failure] : found) {
    for (const auto& [model, machines] : struckByModel[text]) {
      failure.shareByModel.push_back(model + ": " + std::to_string(machines.size()) + " of " +
                                     std::to_string(machinesOfModel[model].size()) +
                                     (machinesOfModel[model].size() == 1 ? " machine"
                                                                         : " machines"));
    }
    failures.push_back(std::move(failure));
  }
  std::stable_sort(failures.begin(), failures.end(),
                   [](const DistinctFailure& a, const DistinctFailure& b) {
                     return a.machines.size() != b.machines.size()
                                ? a.machines.size() > b.machines.size()
                                : a.cycles > b.cycles;
                   });
  return failures;
}

std::vector<DeviceRow> BuildDevices(const std::vector<RunSummary>& runs) {
  struct Counts {
    int64_t lost = 0, changed = 0;
    std::set<std::string> machines;
  };
  std::map<std::string, Counts> devices;
  for (const RunSummary& run : runs) {
    for (const DeviceEpisode& episode : run.deviceEpisodes) {
      Counts& counts = devices[episode.device];
      (episode.lost ? counts.lost : counts.changed) += 1;
      counts.machines.insert(run.machine);
    }
  }
  std::vector<DeviceRow> rows;
  for (auto& [device, counts] : devices) {
    rows.push_back({device, counts.lost, counts.changed,
                    {counts.machines.begin(), counts.machines.end()}});
  }
  std::stable_sort(rows.begin(), rows.end(), [](const DeviceRow& a, const DeviceRow& b) {
    return a.timesLost + a.timesChanged > b.timesLost + b.timesChanged;
  });
  return rows;
}

}  // namespace

const char* EndName(EndKind kind) {
  switch (kind) {
    case EndKind::kCompleted: return "completed";
    case EndKind::kStopped: return "stopped";
    case EndKind::kInterrupted: return "interrupted";
    case EndKind::kSilent: return "no news";
    case EndKind::kNoResults: return "no results";
    case EndKind::kRunning: break;
  }
  return "running";
}

const char* GroupingName(GroupBy by) {
  switch (by) {
    case GroupBy::kModel: return "model";
    case GroupBy::kBiosVersion: return "BIOS version";
    case GroupBy::kWindowsBuild: return "Windows build";
    case GroupBy::kScenario: break;
  }
  return "scenario";
}

FleetBuilder::FleetBuilder(Thresholds thresholds, int64_t now)
    : thresholds_(thresholds), now_(now) {}
FleetBuilder::~FleetBuilder() = default;

void FleetBuilder::BeginFile(const std::string& name, std::optional<RunRecord> record) {
  file_ = std::make_unique<OpenFile>();
  file_->name = name;
  file_->record = std::move(record);
}

void FleetBuilder::AddRow(const CycleRow& row) {
  auto it = std::find_if(file_->runs.begin(), file_->runs.end(), [&](const RunAccumulator& run) {
    return run.machine() == row.machine && run.scenario() == row.scenario;
  });
  if (it == file_->runs.end()) {
    file_->runs.emplace_back(file_->name, row.machine, row.scenario);
    it = file_->runs.end() - 1;
    if (std::find(file_->machines.begin(), file_->machines.end(), row.machine) ==
        file_->machines.end()) {
      file_->machines.push_back(row.machine);
    }
  }
  it->Add(row);
}

void FleetBuilder::EndFile() {
  if (!file_) return;
  if (file_->machines.size() > 1) {
    std::string names;
    for (const std::string& machine : file_->machines) names += (names.empty() ? "" : ", ") + machine;
    problems_.push_back({file_->name, 0,
                         "holds the rows of " + std::to_string(file_->machines.size()) +
                             " machines (" + names +
                             "): a copied or merged file; each machine is read as runs of its own"});
  }
  const RunRecord* record = file_->record ? &*file_->record : nullptr;
  if (record && !record->machine.empty() && file_->machines.size() == 1 &&
      GroupKey(record->machine) != GroupKey(file_->machines.front())) {
    problems_.push_back({file_->name, 0,
                         "its run record names machine " + record->machine +
                             ", the rows " + file_->machines.front() + "; the record is ignored"});
    record = nullptr;
  }
  for (RunAccumulator& run : file_->runs) runs_.push_back(run.Finish(thresholds_, record, now_));
  file_.reset();
}

void FleetBuilder::AddRecordWithoutResults(const std::string& name, const RunRecord& record) {
  // The scenario it ended in, else the one in flight, else the first planned.
  std::string scenario = !record.endScenario.empty() ? record.endScenario : record.scenario;
  if (scenario.empty()) scenario = record.scenarios.empty() ? "unknown" : record.scenarios.front();
  RunAccumulator run(name, record.machine.empty() ? "machine unknown" : record.machine, scenario);
  RunSummary summary = run.Finish(thresholds_, &record, now_);
  summary.start = record.started.value_or(0);
  summary.end = record.endTime.value_or(record.phaseSince.value_or(summary.start));
  summary.cyclesPlanned = record.cyclesPlanned.value_or(0);
  runs_.push_back(std::move(summary));
}

void FleetBuilder::Add(const ResultsFile& file, std::optional<RunRecord> record) {
  BeginFile(file.name, std::move(record));
  for (const CycleRow& row : file.rows) AddRow(row);
  EndFile();
}

FleetSummary FleetBuilder::Finish() {
  FleetSummary fleet;
  fleet.problems = std::move(problems_);
  // The same run read twice (another spelling of its path, a copy of the
  // file) counts once: same machine, scenario and start.
  std::stable_sort(runs_.begin(), runs_.end(), [](const RunSummary& a, const RunSummary& b) {
    return std::tie(a.machine, a.start, a.scenario) < std::tie(b.machine, b.start, b.scenario);
  });
  for (RunSummary& run : runs_) {
    const RunSummary* previousOfMachine = fleet.runs.empty() ? nullptr : &fleet.runs.back();
    if (!fleet.runs.empty()) {
      const RunSummary& last = fleet.runs.back();
      if (last.machine == run.machine && last.scenario == run.scenario && last.start == run.start) {
        fleet.problems.push_back({run.file, 0,
                                  "the same run as " + last.file + " (" + run.machine + ", " +
                                      run.scenario + ", started " + FormatLocalTime(run.start) +
                                      "), counted once"});
        continue;
      }
    }
    if (previousOfMachine && previousOfMachine->machine == run.machine &&
        previousOfMachine->file != run.file && run.start < previousOfMachine->end) {
      fleet.problems.push_back({run.file, 0,
                                "runs of " + run.machine + " overlap in time: this one started " +
                                    FormatLocalTime(run.start) + ", before " +
                                    previousOfMachine->file + " ended (" +
                                    FormatLocalTime(previousOfMachine->end) + ")"});
    }
    fleet.runs.push_back(std::move(run));
  }
  runs_.clear();
  std::stable_sort(fleet.runs.begin(), fleet.runs.end(), WorseThan);
  fleet.devices = BuildDevices(fleet.runs);
  fleet.failures = BuildFailures(fleet.runs);
  for (GroupBy by : kGroupings) {
    fleet.groups.push_back(BuildGroups(fleet.runs, by, fleet.problems));
    UseRunMedians(fleet.groups.back(), fleet.runs);
  }
  fleet.defaultComparison = DefaultComparison(fleet.runs);
  return fleet;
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

}  // namespace vireo::report
