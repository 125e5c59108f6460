#include "report/run_json.h"

#include <charconv>
#include <cstdint>
#include <optional>
#include <vector>

#include "report/text_escape.h"

namespace vireo::report {
namespace {

void AppendNumber(std::string& out, int64_t value) {
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, result.ptr);
}

template <typename T>
void AppendNumbers(std::string& out, const std::vector<T>& values) {
  out += '[';
  for (size_t i = 0; i < values.size(); ++i) {
    if (i) out += ',';
    AppendNumber(out, values[i]);
  }
  out += ']';
}

template <typename T>
void AppendOptionalNumbers(std::string& out, const std::vector<std::optional<T>>& values) {
  out += '[';
  for (size_t i = 0; i < values.size(); ++i) {
    if (i) out += ',';
    if (values[i]) {
      AppendNumber(out, *values[i]);
    } else {
      out += "null";
    }
  }
  out += ']';
}

// Each value as its step from the last value present; gaps stay null.
template <typename T>
void AppendSteps(std::string& out, const std::vector<std::optional<T>>& values) {
  std::vector<std::optional<int64_t>> steps;
  steps.reserve(values.size());
  int64_t last = 0;
  for (const auto& value : values) {
    if (!value) {
      steps.emplace_back();
      continue;
    }
    steps.emplace_back(static_cast<int64_t>(*value) - last);
    last = *value;
  }
  AppendOptionalNumbers(out, steps);
}

void AppendConstantOrNumbers(std::string& out, const std::vector<int64_t>& values) {
  for (int64_t value : values) {
    if (value != values.front()) return AppendNumbers(out, values);
  }
  AppendNumber(out, values.empty() ? 0 : values.front());
}

void AppendCycles(std::string& out, const std::vector<int64_t>& cycles) {
  for (size_t i = 0; i < cycles.size(); ++i) {
    if (cycles[i] != cycles.front() + static_cast<int64_t>(i)) return AppendNumbers(out, cycles);
  }
  AppendNumber(out, cycles.empty() ? 1 : cycles.front());
}

}  // namespace

void AppendRunJson(std::string& out, const RunSummary& run) {
  const RunSeries& series = run.series;
  out += "{\"title\":";
  AppendJsonString(out, run.machine + " \xC2\xB7 " + run.scenario);
  out += ",\"c\":";
  AppendCycles(out, series.cycle);
  out += ",\"p\":";
  AppendConstantOrNumbers(out, series.plannedS);
  out += ",\"tol\":";
  AppendConstantOrNumbers(out, series.toleranceS);
  out += ",\"m\":";
  AppendOptionalNumbers(out, series.measuredS);
  out += ",\"s\":";
  AppendOptionalNumbers(out, series.s0i3Tenths);
  out += ",\"t\":";
  AppendSteps(out, std::vector<std::optional<int64_t>>(series.time.begin(), series.time.end()));
  out += ",\"b\":";
  AppendSteps(out, series.batteryMwh);
  out += ",\"f\":[";
  bool first = true;
  for (size_t i = 0; i < series.failed.size(); ++i) {
    if (!series.failed[i]) continue;
    if (!first) out += ',';
    first = false;
    AppendNumber(out, static_cast<int64_t>(i));
  }
  out += "]}";
}

}  // namespace vireo::report
