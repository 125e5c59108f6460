// Reads one results file (the CSV Vireo writes beside its log, one row per
// cycle) from its bytes. Columns are found by name; rows the report cannot
// trust are skipped and said so, never guessed at.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vireo::report {

// ---- RFC 4180 records ----

struct CsvRecord {
  std::vector<std::string> fields;
  size_t line = 0;          // physical line the record starts on, 1-based
  bool terminated = false;  // ended by CRLF or LF, not by the end of the bytes
};

// Walks the records of CSV text one by one, reusing the caller's record so
// that a million rows do not cost a million allocations.
class CsvScanner {
 public:
  explicit CsvScanner(std::string_view text, size_t firstLine = 1)
      : text_(text), line_(firstLine) {}
  bool Next(CsvRecord& record);
  bool AtEnd() const { return pos_ >= text_.size(); }
  size_t Position() const { return pos_; }
  size_t Line() const { return line_; }

 private:
  void ReadQuoted(std::string& field);
  void ReadUnquoted(std::string& field);

  std::string_view text_;
  size_t pos_ = 0;
  size_t line_ = 1;
  // The first line feed at or after pos_ (text_.size(): none), found once
  // per line rather than once per field; npos: not looked for yet.
  size_t lineFeed_ = std::string_view::npos;
};

// ---- Cycle rows ----

struct DeviceNames {
  std::vector<std::string> lost;
  std::vector<std::string> changed;
};

// "lost: A; B; changed: C" -> lost {A, B}, changed {C}.
DeviceNames ParseDeviceDetails(std::string_view details);

struct CycleRow {
  size_t line = 0;
  std::string machine;
  std::string scenario;
  int64_t cycle = 0;
  int64_t cyclesPlanned = 0;
  int64_t entered = 0;  // local wall-clock seconds, see local_time.h
  std::optional<int64_t> resumed;
  // A restart has no planned length, a hibernation no tolerance.
  std::optional<int64_t> plannedS;
  std::optional<int64_t> toleranceS;
  std::optional<int64_t> measuredS;
  bool passed = false;
  std::string reason;
  std::string standbySource;
  // S0i0, S0i1, S0i2, S0i3, S0iR residency in tenths of a percent.
  std::array<std::optional<int32_t>, 5> residencyTenths;
  std::string deviceCheck;
  int64_t devicesLost = 0;
  int64_t devicesChanged = 0;
  DeviceNames devices;
  std::optional<int64_t> batteryFullMwh;
  std::optional<int64_t> batteryBeforeMwh;
  std::optional<int64_t> batteryAfterMwh;
  std::optional<int64_t> drainMw;
  std::string traceFile;
  // Windows' own record of a standby (empty in older files): "read" or why
  // not, its duration, software and hardware deep-idle residency in tenths
  // of a percent, exit latency, energy drained, exit reason code, who ended
  // it early ("lid", ...) and "yes"/"no" for a disconnected standby.
  std::string windowsRecord;
  std::optional<int64_t> windowsDurationMs;
  std::optional<int32_t> windowsSwTenths;
  std::optional<int32_t> windowsHwTenths;
  std::optional<int64_t> exitLatencyMs;
  std::optional<int64_t> energyDrainedMwh;
  std::optional<int64_t> exitReasonCode;
  std::string endedBy;
  std::string windowsDisconnected;
  std::string phase;    // the phase a machine died in, for a cycle it died in
  std::string details;  // what the evidence of its death adds

  const std::optional<int32_t>& S0i3Tenths() const { return residencyTenths[3]; }
  // The deep-idle share the report judges: the platform's S0i3 counters, or
  // where they are absent (/np) Windows' hardware DRIPS residency.
  const std::optional<int32_t>& DeepIdleTenths() const {
    return S0i3Tenths() ? S0i3Tenths() : windowsHwTenths;
  }
};

struct InputProblem {
  std::string file;
  size_t line = 0;  // 0: the file as a whole
  std::string text;
};
std::string Describe(const InputProblem& problem);

struct ReadLimits {
  size_t maxBytes = size_t{256} << 20;
  size_t maxRows = 2'000'000;
  size_t maxRowBytes = size_t{1} << 20;
};

struct ResultsFile {
  std::string name;
  bool isResults = false;
  std::vector<CycleRow> rows;
  std::vector<InputProblem> problems;
};

// Hands over up to `size` bytes of the file at `into`; 0 at its end.
using ByteSource = std::function<size_t(char* into, size_t size)>;
using RowSink = std::function<void(const CycleRow& row)>;

// Reads the file a chunk at a time and hands each good row to `sink`, so
// that memory is bounded by the longest row, not by the file. Returns the
// file's verdict and problems (its `rows` stay empty).
ResultsFile StreamResults(std::string name, const ByteSource& source, const RowSink& sink,
                          const ReadLimits& limits = {});

// `bytes` holds at most limits.maxBytes of the file; `cutShort` says the
// file went on beyond them. Keeps every row.
ResultsFile ParseResults(std::string name, std::string_view bytes, bool cutShort,
                         const ReadLimits& limits = {});

// Whether the first row names every column the report needs: how files
// found below a folder are told from other CSV files.
bool HasResultsHeader(std::string_view head);

}  // namespace vireo::report
