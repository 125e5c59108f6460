#include "report/lab_exports.h"

#include <cstdio>
#include <map>

#include "report/text_escape.h"

namespace vireo::report {
namespace {

// HTML escaping covers what XML needs in text and quoted attributes.
void AppendXml(std::string& out, std::string_view text) {
  if (IsValidUtf8(text)) {
    AppendHtmlEscaped(out, text);
  } else {
    AppendHtmlEscaped(out, RepairUtf8(text));
  }
}

std::string Number(double value, const char* format) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string out = "\"";
  for (char c : text) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

std::string OptionalNumber(const std::optional<double>& value, const char* format) {
  return value ? Number(*value, format) : std::string();
}

}  // namespace

std::string JunitXml(const FleetSummary& fleet) {
  std::map<std::string, std::vector<const RunSummary*>> byMachine;
  int64_t failedRuns = 0;
  for (const RunSummary& run : fleet.runs) {
    byMachine[run.machine].push_back(&run);
    failedRuns += run.Judged() == Severity::kFailed;
  }
  // Joined piece by piece, straight into the file: a string per piece
  // would cost an allocation for each long name.
  std::string out;
  const auto put = [&out](std::initializer_list<std::string_view> pieces) {
    for (std::string_view piece : pieces) out += piece;
  };
  put({"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites name=\"Vireo\" tests=\"",
       std::to_string(fleet.runs.size()), "\" failures=\"", std::to_string(failedRuns), "\">\n"});
  for (const auto& [machine, runs] : byMachine) {
    int64_t failed = 0;
    for (const RunSummary* run : runs) failed += run->Judged() == Severity::kFailed;
    out += "  <testsuite name=\"";
    AppendXml(out, machine);
    put({"\" tests=\"", std::to_string(runs.size()), "\" failures=\"", std::to_string(failed),
         "\">\n"});
    for (const RunSummary* run : runs) {
      const double seconds = static_cast<double>(run->end - run->start);
      out += "    <testcase classname=\"";
      AppendXml(out, machine);
      out += "\" name=\"";
      // Each part is valid UTF-8 or repaired on its own: a repair never
      // spans the space between them.
      AppendXml(out, run->scenario);
      out += ' ';
      AppendXml(out, run->file);
      put({"\" time=\"", Number(seconds, "%.0f"), "\""});
      if (run->Judged() != Severity::kFailed) {
        out += "/>\n";
        continue;
      }
      std::string message = run->endState.text + ": " + std::to_string(run->failures) +
                            " of " + std::to_string(run->cyclesDone) + " cycles failed";
      for (const ReasonCount& reason : run->failuresByReason) {
        message += "; " + std::to_string(reason.count) + " x " + reason.reason;
      }
      out += ">\n      <failure message=\"";
      AppendXml(out, message);
      out += "\" type=\"";
      AppendXml(out, run->endState.Alarming() ? EndName(run->endState.kind) : "failed cycles");
      out += "\"/>\n    </testcase>\n";
    }
    out += "  </testsuite>\n";
  }
  return out + "</testsuites>\n";
}

std::string GroupsCsv(const FleetSummary& fleet) {
  std::string out =
      "grouping,group,machines,runs,cycles,failed_cycles,failure_rate_pct,rate_low_pct,"
      "rate_high_pct,interrupted_runs,interrupted_per_1000_cycles,s0i3_median_pct,"
      "s0i3_lowest_pct,drain_median_mw,drain_median_pct_per_h\r\n";
  for (const GroupTable& table : fleet.groups) {
    for (const GroupRow& row : table.rows) {
      out += CsvField(GroupingName(table.by)) + "," + CsvField(row.label) + "," +
             std::to_string(row.machines) + "," + std::to_string(row.runs) + "," +
             std::to_string(row.cycles) + "," + std::to_string(row.failedCycles) + "," +
             Number(100 * row.failureRate.rate, "%.4f") + "," +
             Number(100 * row.failureRate.lower, "%.4f") + "," +
             Number(100 * row.failureRate.upper, "%.4f") + "," +
             std::to_string(row.interruptedRuns) + "," +
             Number(row.interruptedPer1000, "%.3f") + "," +
             OptionalNumber(row.medianS0i3Pct, "%.1f") + "," +
             OptionalNumber(row.lowestS0i3Pct, "%.1f") + "," +
             OptionalNumber(row.medianDrainMw, "%.0f") + "," +
             OptionalNumber(row.medianDrainPctPerHour, "%.4f") + "\r\n";
    }
  }
  return out;
}

}  // namespace vireo::report
