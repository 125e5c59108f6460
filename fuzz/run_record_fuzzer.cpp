// A run record as the report reads it, and the run it makes: with its
// results file, and alone (a machine that died before its first row). Its
// text values survive being written again, and whatever it holds, the page
// and the JUnit file keep their own structure.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "fuzz/support/expect.h"
#include "report/fleet_summary.h"
#include "report/html_report.h"
#include "report/lab_exports.h"
#include "report/local_time.h"
#include "report/run_record.h"

namespace {

using vireo::report::RunRecord;

// The writer's escapes: a backslash, and the two line ends.
void AppendEscaped(std::string& out, const std::string& value) {
  for (char c : value) {
    if (c == '\\') out += "\\\\";
    else if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else out += c;
  }
}

// memmem: std::string::find would compare at every '<' of the page through
// the sanitizer's memcmp hook, a tenth of each input's time.
size_t Count(const std::string& text, std::string_view what) {
  size_t count = 0;
  const char* at = text.data();
  const char* const end = text.data() + text.size();
  while (const void* found = memmem(at, static_cast<size_t>(end - at), what.data(), what.size())) {
    ++count;
    at = static_cast<const char*>(found) + 1;
  }
  return count;
}

void ReadsBackTheSame(const RunRecord& record) {
  const std::pair<const char*, const std::string*> kText[] = {
      {"machine", &record.machine},         {"model", &record.model},
      {"bios_version", &record.biosVersion}, {"windows_version", &record.windowsVersion},
      {"command_line", &record.commandLine}, {"end_detail", &record.endDetail}};
  std::string written = "VireoRun 1\r\n";
  for (const auto& [key, value] : kText) {
    written += key;
    written += '=';
    AppendEscaped(written, *value);
    written += "\r\n";
  }
  const vireo::report::ParsedRecord again = vireo::report::ParseRunRecord(written);
  FUZZ_EXPECT(again.record);
  FUZZ_EXPECT(again.record->machine == record.machine);
  FUZZ_EXPECT(again.record->model == record.model);
  FUZZ_EXPECT(again.record->biosVersion == record.biosVersion);
  FUZZ_EXPECT(again.record->windowsVersion == record.windowsVersion);
  FUZZ_EXPECT(again.record->commandLine == record.commandLine);
  FUZZ_EXPECT(again.record->endDetail == record.endDetail);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const vireo::report::ParsedRecord parsed = vireo::report::ParseRunRecord(bytes);
  FUZZ_EXPECT(parsed.record.has_value() == parsed.problem.empty());
  if (!parsed.record) return 0;
  const RunRecord& record = *parsed.record;
  FUZZ_EXPECT(record.windowsVersion.find(record.WindowsBuild()) != std::string::npos);
  ReadsBackTheSame(record);

  const int64_t started = *vireo::report::ParseLocalTime("2026-12-13T01:00:00");
  vireo::report::FleetBuilder fleet({}, record.phaseSince.value_or(started) + 3600);
  fleet.AddRecordWithoutResults("alone.run", record);
  fleet.BeginFile("with.csv", record);
  vireo::report::CycleRow row;
  row.machine = record.machine.empty() ? "TAB-01" : record.machine;
  row.cyclesPlanned = record.cyclesPlanned.value_or(0);
  for (const std::string& scenario : record.scenarios) {
    row.scenario = scenario;
    for (int cycle = 1; cycle <= 3; ++cycle) {
      row.cycle = cycle;
      row.entered = started + cycle * 60;
      row.passed = cycle != 2;
      row.reason = row.passed ? "" : "not reached";
      fleet.AddRow(row);
    }
  }
  fleet.EndFile();
  const vireo::report::FleetSummary summary = fleet.Finish();
  FUZZ_EXPECT(!summary.runs.empty());
  for (const auto& run : summary.runs) FUZZ_EXPECT(!run.endState.text.empty());

  const std::string junit = vireo::report::JunitXml(summary);
  FUZZ_EXPECT(Count(junit, "<testcase ") == summary.runs.size());
  vireo::report::PageContext context;
  const std::string page = vireo::report::RenderReport(summary, summary.problems, {}, context);
  // No value from the record opens or ends an element of the page's own.
  FUZZ_EXPECT(Count(page, "<script") == Count(page, "</script>"));
  FUZZ_EXPECT(Count(page, "<article") == summary.runs.size());
  FUZZ_EXPECT(Count(page, "<tr class=\"sev-") == summary.runs.size());
  return 0;
}
