#include "report/run_report.h"

#include <algorithm>
#include <ctime>
#include <optional>

#include "report/embedded_assets.h"
#include "report/fleet_summary.h"
#include "report/html_report.h"
#include "report/local_time.h"
#include "report/open_in_browser.h"
#include "report/report_files.h"
#include "report/results_reader.h"

namespace vireo::report {
namespace {

constexpr char kUsage[] = "usage: VireoReport [FOLDER|FILE ...] [-o report.html]";
constexpr char kDefaultOutput[] = "VireoReport.html";
// Enough for any header; a file that is not a results file is read no further.
constexpr size_t kHeadBytes = 64 * 1024;

struct CommandLine {
  std::vector<std::filesystem::path> inputs;
  std::filesystem::path output = kDefaultOutput;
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

// Reads just the head of a file first, so that a large CSV of some other
// kind found in a lab's share costs nothing.
ResultsFile ReadResultsFile(const std::filesystem::path& path, const ReadLimits& limits) {
  const std::string name = Utf8Name(path);
  FileBytes head = ReadFileCapped(path, std::min(kHeadBytes, limits.maxBytes));
  if (!head.error.empty()) {
    ResultsFile file;
    file.name = name;
    file.problems.push_back({name, 0, head.error + ", skipped"});
    return file;
  }
  if (!head.cutShort || !HasResultsHeader(head.bytes)) {
    return ParseResults(name, head.bytes, head.cutShort, limits);
  }
  head = {};
  const FileBytes whole = ReadFileCapped(path, limits.maxBytes);
  ResultsFile file = ParseResults(name, whole.bytes, whole.cutShort, limits);
  if (!whole.error.empty()) file.problems.push_back({name, 0, whole.error});
  return file;
}

std::string Now() {
  const std::time_t now = std::time(nullptr);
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
  std::vector<InputProblem> problems = std::move(candidates.problems);
  FleetBuilder fleet;
  size_t resultsFiles = 0;
  const ReadLimits limits;
  for (const std::filesystem::path& path : candidates.files) {
    const ResultsFile file = ReadResultsFile(path, limits);
    resultsFiles += file.isResults;
    problems.insert(problems.end(), file.problems.begin(), file.problems.end());
    fleet.Add(file);
  }
  for (const InputProblem& problem : problems) err << Describe(problem) << "\n";
  if (resultsFiles == 0) {
    err << "no results file found in";
    for (const auto& input : command->inputs) err << " " << Utf8Name(input);
    err << "\n";
    return 1;
  }

  const FleetSummary summary = fleet.Finish();
  PageContext context;
  context.generatedAt = Now();
  const std::string page = RenderReport(summary, problems, EmbeddedPageAssets(), context);
  const std::string error = WriteTextFile(command->output, page);
  if (!error.empty()) {
    err << Utf8Name(command->output) << ": " << error << "\n";
    return 1;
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
