#include "report/run_report.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <optional>

#include "report/embedded_assets.h"
#include "report/fleet_summary.h"
#include "report/html_report.h"
#include "report/lab_exports.h"
#include "report/run_record.h"
#include "report/local_time.h"
#include "report/open_in_browser.h"
#include "report/report_files.h"
#include "report/results_reader.h"

namespace vireo::report {
namespace {

constexpr char kUsage[] =
    "usage: VireoReport [FOLDER|FILE ...] [-o report.html] [--junit FILE] [--csv FILE]";
constexpr char kDefaultOutput[] = "VireoReport.html";

struct CommandLine {
  std::vector<std::filesystem::path> inputs;
  std::filesystem::path output = kDefaultOutput;
  std::optional<std::filesystem::path> junit, csv;
  bool help = false;
  bool openWhenDone = false;
};

std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine command;
  bool outputGiven = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "-h" || arg == "--help" || arg == "/?") {
      command.help = true;
    } else if (arg == "-o") {
      if (outputGiven || i + 1 == args.size() || args[i + 1].empty()) return std::nullopt;
      command.output = PathFromUtf8(args[++i]);
      outputGiven = true;
    } else if (arg == "--junit" || arg == "--csv") {
      auto& target = arg == "--junit" ? command.junit : command.csv;
      if (target || i + 1 == args.size() || args[i + 1].empty()) return std::nullopt;
      target = PathFromUtf8(args[++i]);
    } else if (arg.empty() || arg[0] == '-') {
      return std::nullopt;
    } else {
      command.inputs.push_back(PathFromUtf8(arg));
    }
  }
  if (args.empty()) {
    command.inputs.push_back(ProgramFolder());
    command.openWhenDone = true;
  }
  return command;
}

std::optional<RunRecord> ReadRecord(const std::filesystem::path& path,
                                    std::vector<InputProblem>& problems) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
  const FileBytes bytes = ReadFileCapped(path, 1 << 20);
  ParsedRecord parsed = ParseRunRecord(bytes.bytes);
  if (!parsed.record) problems.push_back({Utf8Name(path), 0, parsed.problem});
  return std::move(parsed.record);
}

// Streams one results file into the fleet: only its summaries stay.
bool AddResultsFile(const std::filesystem::path& path, FleetBuilder& fleet,
                    std::vector<InputProblem>& problems) {
  const std::string name = Utf8Name(path);
  FileSource source(path);
  if (!source.IsOpen()) {
    problems.push_back({name, 0, "cannot open the file, skipped"});
    return false;
  }
  fleet.BeginFile(name, ReadRecord(RecordPathFor(path), problems));
  const ResultsFile file = StreamResults(
      name, [&](char* into, size_t size) { return source.Read(into, size); },
      [&](const CycleRow& row) { fleet.AddRow(row); });
  fleet.EndFile();
  problems.insert(problems.end(), file.problems.begin(), file.problems.end());
  return file.isResults;
}

// A record whose results file is missing: the run left no row to show, and
// shows as a run of its own with what the record says, never only as a line
// among the input problems.
void AddRecordsWithoutResults(const Candidates& candidates, FleetBuilder& fleet,
                              std::vector<InputProblem>& problems) {
  for (const auto& recordPath : candidates.records) {
    std::filesystem::path results = recordPath;
    results.replace_extension(".csv");
    std::error_code error;
    if (std::filesystem::exists(results, error)) continue;
    const std::optional<RunRecord> record = ReadRecord(recordPath, problems);
    if (!record) continue;
    std::string text = "run record without results: " +
                       (record->machine.empty() ? std::string("machine unknown") : record->machine);
    if (record->started) text += ", started " + FormatLocalTime(*record->started);
    text += record->end.empty() ? ", no end" : ", end: " + record->end;
    if (!record->endDetail.empty()) text += " (" + record->endDetail + ")";
    problems.push_back({Utf8Name(recordPath), 0, text});
    fleet.AddRecordWithoutResults(Utf8Name(recordPath), *record);
  }
}

// The moment the report is made. SOURCE_DATE_EPOCH (seconds since 1970, the
// reproducible-builds convention) pins it, so a page made again from the
// same files reads the same: which runs are still running and which have
// gone quiet depends on it.
std::time_t ReportTime() {
  if (const char* pinned = std::getenv("SOURCE_DATE_EPOCH")) {
    char* end = nullptr;
    errno = 0;
    const long long seconds = std::strtoll(pinned, &end, 10);
    if (end != pinned && *end == '\0' && errno == 0 && seconds >= 0) {
      return static_cast<std::time_t>(seconds);
    }
  }
  return std::time(nullptr);
}

int64_t NowLocalSeconds() {
  const std::time_t now = ReportTime();
  std::tm local{};
  if (const std::tm* converted = std::localtime(&now)) local = *converted;
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
  return ParseLocalTime(text).value_or(0);
}

std::string Now() {
  const std::time_t now = ReportTime();
  std::tm local{};
  if (const std::tm* converted = std::localtime(&now)) local = *converted;
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
  return text;
}

}  // namespace

int RunReport(const std::vector<std::string>& utf8Args, std::ostream& out, std::ostream& err) {
  const std::optional<CommandLine> command = ParseCommandLine(utf8Args);
  if (!command) {
    err << kUsage << "\n";
    return 2;
  }
  if (command->help) {
    out << kUsage << "\n"
        << "Reads the results files (*.csv) given or found below the folders given (default: "
           "the program's folder) and writes one HTML report (default: "
        << kDefaultOutput << ").\n";
    return 0;
  }

  Candidates candidates = FindCandidateFiles(command->inputs);
  // The page must never land on a results file it reads.
  for (const auto& output : {std::optional(command->output), command->junit, command->csv}) {
    if (!output) continue;
    for (const auto& input : candidates.files) {
      if (SameFile(*output, input)) {
        err << Utf8Name(*output) << ": is one of the input files; choose another output\n";
        return 2;
      }
    }
  }
  std::vector<InputProblem> problems = std::move(candidates.problems);
  FleetBuilder fleet(Thresholds{}, NowLocalSeconds());
  size_t resultsFiles = 0;
  for (const std::filesystem::path& path : candidates.files) {
    resultsFiles += AddResultsFile(path, fleet, problems);
  }
  AddRecordsWithoutResults(candidates, fleet, problems);
  if (resultsFiles == 0) {
    for (const InputProblem& problem : problems) err << Describe(problem) << "\n";
    err << "no results file found in";
    for (const auto& input : command->inputs) err << " " << Utf8Name(input);
    err << "\n";
    return 1;
  }

  FleetSummary summary = fleet.Finish();
  problems.insert(problems.end(), summary.problems.begin(), summary.problems.end());
  for (const InputProblem& problem : problems) err << Describe(problem) << "\n";
  PageContext context;
  context.generatedAt = Now();
  const std::string page = RenderReport(summary, problems, EmbeddedPageAssets(), context);
  const std::pair<std::optional<std::filesystem::path>, std::string> outputs[] = {
      {command->output, page},
      {command->junit, command->junit ? JunitXml(summary) : std::string()},
      {command->csv, command->csv ? GroupsCsv(summary) : std::string()},
  };
  for (const auto& [path, text] : outputs) {
    if (!path) continue;
    const std::string error = WriteTextFile(*path, text);
    if (!error.empty()) {
      err << Utf8Name(*path) << ": " << error << "\n";
      return 1;
    }
  }
  out << "Report written to " << Utf8Name(command->output) << ": " << summary.runs.size()
      << " runs from " << resultsFiles << " results files, " << problems.size()
      << " input problems.\n";
  if (command->openWhenDone && !OpenInBrowser(std::filesystem::absolute(command->output))) {
    err << "could not open the report in the browser\n";
  }
  return 0;
}

}  // namespace vireo::report
