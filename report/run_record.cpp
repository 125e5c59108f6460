#include "report/run_record.h"

#include <charconv>
#include <utility>

#include "report/local_time.h"
#include "report/text_escape.h"

namespace vireo::report {
namespace {

std::string_view NextLine(std::string_view& text) {
  const size_t end = text.find('\n');
  std::string_view line = text.substr(0, end);
  text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

// "\\" a backslash, "\n" and "\r" line ends; any other escape is kept as it is.
std::string Unescaped(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  for (size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '\\' || i + 1 == value.size()) {
      out += value[i];
      continue;
    }
    const char next = value[++i];
    if (next == 'n') {
      out += '\n';
    } else if (next == 'r') {
      out += '\r';
    } else if (next == '\\') {
      out += '\\';
    } else {
      out += '\\';
      out += next;
    }
  }
  // Most values are valid: kept, not copied.
  if (IsValidUtf8(out)) return out;
  return RepairUtf8(out);
}

std::optional<int64_t> Integer(const std::string& text) {
  int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return {};
  return value;
}

std::vector<std::string> CommaList(const std::string& text) {
  std::vector<std::string> items;
  size_t at = 0;
  while (at <= text.size()) {
    const size_t comma = std::min(text.find(',', at), text.size());
    if (comma > at) items.push_back(text.substr(at, comma - at));
    at = comma + 1;
  }
  return items;
}

}  // namespace

std::string RunRecord::WindowsBuild() const {
  // major.minor.build.UBR: the build is the third part.
  const size_t first = windowsVersion.find('.');
  const size_t second = first == std::string::npos ? first : windowsVersion.find('.', first + 1);
  if (second == std::string::npos) return windowsVersion;
  const size_t third = windowsVersion.find('.', second + 1);
  return windowsVersion.substr(second + 1, third == std::string::npos ? third : third - second - 1);
}

ParsedRecord ParseRunRecord(std::string_view bytes) {
  ParsedRecord parsed;
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  if (NextLine(bytes) != "VireoRun 1") {
    parsed.problem = "record damaged: no \"VireoRun 1\" first line";
    return parsed;
  }
  RunRecord record;
  size_t lineNumber = 1;
  while (!bytes.empty()) {
    const std::string_view line = NextLine(bytes);
    ++lineNumber;
    if (line.empty() && bytes.empty()) break;  // the last line's end
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
      parsed.problem = "record damaged: line " + std::to_string(lineNumber) + " has no '='";
      return parsed;
    }
    const std::string_view key = line.substr(0, equals);
    // Moved into its field: only the value's own line reads it.
    std::string value = Unescaped(line.substr(equals + 1));
    const auto time = [&] { return ParseLocalTime(value); };
    if (key == "machine") record.machine = std::move(value);
    else if (key == "manufacturer") record.manufacturer = std::move(value);
    else if (key == "model") record.model = std::move(value);
    else if (key == "bios_vendor") record.biosVendor = std::move(value);
    else if (key == "bios_version") record.biosVersion = std::move(value);
    else if (key == "bios_date") record.biosDate = std::move(value);
    else if (key == "windows_version") record.windowsVersion = std::move(value);
    else if (key == "tool_version") record.toolVersion = std::move(value);
    else if (key == "command_line") record.commandLine = std::move(value);
    else if (key == "log") record.log = std::move(value);
    else if (key == "scenarios") record.scenarios = CommaList(value);
    else if (key == "cycles_planned") record.cyclesPlanned = Integer(value);
    else if (key == "started") record.started = time();
    else if (key == "pid") record.pid = Integer(value);
    else if (key == "scenario") record.scenario = std::move(value);
    else if (key == "cycle") record.cycle = Integer(value);
    else if (key == "phase") record.phase = std::move(value);
    else if (key == "phase_since") record.phaseSince = time();
    else if (key == "end") record.end = std::move(value);
    else if (key == "end_detail") record.endDetail = std::move(value);
    else if (key == "end_cycle") record.endCycle = Integer(value);
    else if (key == "end_scenario") record.endScenario = std::move(value);
    else if (key == "end_phase") record.endPhase = std::move(value);
    else if (key == "end_time") record.endTime = time();
    else if (key == "bugcheck_parameters") record.bugcheckParameters = std::move(value);
    // Newer writers may add keys: they are not this reader's to judge.
  }
  parsed.record = std::move(record);
  return parsed;
}

}  // namespace vireo::report
