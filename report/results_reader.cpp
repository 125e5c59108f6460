#include "report/results_reader.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <utility>

#include "report/local_time.h"
#include "report/text_escape.h"

namespace vireo::report {

// ---- RFC 4180 records ----

bool CsvScanner::Next(CsvRecord& record) {
  if (AtEnd()) return false;
  record.line = line_;
  record.terminated = false;
  size_t count = 0;
  for (;;) {
    if (count == record.fields.size()) record.fields.emplace_back();
    std::string& field = record.fields[count++];
    field.clear();
    // A comma at the very end leaves an empty last field and nothing to read.
    if (pos_ < text_.size() && text_[pos_] == '"') {
      ReadQuoted(field);
    }
    ReadUnquoted(field);  // also takes stray text after a closing quote
    if (pos_ < text_.size() && text_[pos_] == ',') {
      ++pos_;
      continue;
    }
    if (pos_ < text_.size()) {  // at a line end
      pos_ += text_[pos_] == '\r' ? 2 : 1;
      ++line_;
      record.terminated = true;
    }
    break;
  }
  record.fields.resize(count);
  return true;
}

void CsvScanner::ReadQuoted(std::string& field) {
  ++pos_;  // opening quote
  while (pos_ < text_.size()) {
    const size_t quote = text_.find('"', pos_);
    const size_t end = quote == std::string_view::npos ? text_.size() : quote;
    for (size_t i = pos_; i < end; ++i) line_ += text_[i] == '\n';
    field.append(text_, pos_, end - pos_);
    pos_ = end;
    if (quote == std::string_view::npos) return;  // unclosed: torn at the end
    if (pos_ + 1 < text_.size() && text_[pos_ + 1] == '"') {
      field += '"';
      pos_ += 2;
    } else {
      ++pos_;
      return;
    }
  }
}

// A field ends at a comma, a line feed, or the carriage return before one.
// Found with the library's searches rather than a loop over each byte: this
// is the reader's innermost step. Views are cut from bare pointers, as pos_
// is never past the end: substr would test the bounds again at every field.
void CsvScanner::ReadUnquoted(std::string& field) {
  if (lineFeed_ == std::string_view::npos || lineFeed_ < pos_) {
    lineFeed_ = std::min(text_.find('\n', pos_), text_.size());
  }
  const std::string_view rest(text_.data() + pos_, lineFeed_ - pos_);
  size_t length = rest.find(',');
  if (length == std::string_view::npos) {
    length = rest.size();
    if (lineFeed_ < text_.size() && length > 0 && rest[length - 1] == '\r') --length;
  }
  field.append(rest.data(), length);
  pos_ += length;
}

// ---- Columns ----

namespace {

enum Column : size_t {
  kMachine, kScenario, kCycle, kCyclesPlanned, kEntered, kResumed, kPlannedS, kToleranceS,
  kMeasuredS, kVerdict, kReason, kStandbySource, kS0i0, kS0i1, kS0i2, kS0i3, kS0iR,
  kDeviceCheck, kDevicesLost, kDevicesChanged, kDeviceDetails, kBatteryFull, kBatteryBefore,
  kBatteryAfter, kDrain, kTraceFile, kWinRecord, kWinDuration, kWinSw, kWinHw, kWinExitLatency,
  kWinEnergyDrain, kWinExitReason, kWinEndedBy, kWinDisconnected, kS0i3MinusWinHw, kPhase,
  kDetails, kColumnCount
};

struct ColumnInfo {
  std::string_view name;
  bool required;
};

constexpr ColumnInfo kColumns[kColumnCount] = {
    {"machine", true},          {"scenario", true},          {"cycle", true},
    {"cycles_planned", true},   {"entered", true},           {"resumed", true},
    {"planned_s", false},       {"tolerance_s", false},       {"measured_s", true},
    {"verdict", true},          {"reason", true},            {"standby_source", false},
    {"s0i0_pct", false},        {"s0i1_pct", false},         {"s0i2_pct", false},
    {"s0i3_pct", false},        {"s0ir_pct", false},         {"device_check", false},
    {"devices_lost", false},    {"devices_changed", false},  {"device_details", false},
    {"battery_full_mwh", false}, {"battery_before_mwh", false}, {"battery_after_mwh", false},
    {"drain_mw", false},        {"trace_file", false},
    // Windows' record of a standby; files from before it lack these.
    {"win_record", false},      {"win_duration_ms", false},  {"win_sw_drips_pct", false},
    {"win_hw_drips_pct", false}, {"win_exit_latency_ms", false},
    {"win_energy_drain_mwh", false}, {"win_exit_reason", false}, {"win_ended_by", false},
    {"win_disconnected", false},
    // Known, not read: the report takes the difference from its two sources.
    {"s0i3_minus_win_hw_pts", false},
    // Where and how the machine died in a cycle it did not finish.
    {"phase", false},           {"details", false},
};

constexpr size_t kAbsent = static_cast<size_t>(-1);

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// Every first line is read as a header, and most are none: reading one
// allocates nothing, and the names a note needs are gathered only for it.
struct Header {
  std::array<size_t, kColumnCount> fieldOf;  // column -> field index
  size_t fieldCount = 0;
  bool complete = false;  // every required column is there
  bool anyUnknown = false;
};

// Every first line of every file is looked up field by field, and most are
// no header at all: one look each, not one compare per column.
const std::unordered_map<std::string_view, size_t>& ColumnsByName() {
  static const auto* byName = [] {
    auto* map = new std::unordered_map<std::string_view, size_t>;
    for (size_t c = 0; c < kColumnCount; ++c) map->emplace(kColumns[c].name, c);
    return map;
  }();
  return *byName;
}

std::string_view HeaderName(const std::vector<std::string>& fields, size_t i) {
  std::string_view name = Trimmed(fields[i]);
  if (i == 0 && name.substr(0, 3) == "\xEF\xBB\xBF") name.remove_prefix(3);  // BOM
  return name;
}

size_t ColumnNamed(std::string_view name) {
  const auto column = ColumnsByName().find(name);
  return column == ColumnsByName().end() ? kAbsent : column->second;
}

Header ReadHeader(const std::vector<std::string>& fields) {
  Header header;
  header.fieldOf.fill(kAbsent);
  header.fieldCount = fields.size();
  for (size_t i = 0; i < fields.size(); ++i) {
    const std::string_view name = HeaderName(fields, i);
    const size_t column = ColumnNamed(name);
    if (column == kAbsent) {
      header.anyUnknown |= !name.empty();
    } else if (header.fieldOf[column] == kAbsent) {
      header.fieldOf[column] = i;
    }
  }
  header.complete = true;
  for (size_t c = 0; c < kColumnCount; ++c) {
    if (kColumns[c].required && header.fieldOf[c] == kAbsent) header.complete = false;
  }
  return header;
}

std::vector<std::string_view> MissingColumns(const Header& header) {
  std::vector<std::string_view> names;
  for (size_t c = 0; c < kColumnCount; ++c) {
    if (kColumns[c].required && header.fieldOf[c] == kAbsent) names.push_back(kColumns[c].name);
  }
  return names;
}

std::vector<std::string> UnknownColumns(const std::vector<std::string>& fields) {
  std::vector<std::string> names;
  for (size_t i = 0; i < fields.size(); ++i) {
    const std::string_view name = HeaderName(fields, i);
    if (!name.empty() && ColumnNamed(name) == kAbsent) names.push_back(RepairUtf8(name));
  }
  return names;
}

// A file of some other kind misses most columns: three names say enough.
template <typename Name>
std::string Joined(const std::vector<Name>& names) {
  constexpr size_t kNamed = 3;
  std::string out;
  for (size_t i = 0; i < names.size() && i < kNamed; ++i) {
    if (i) out += ", ";
    out += names[i];
  }
  if (names.size() > kNamed) out += " and " + std::to_string(names.size() - kNamed) + " more";
  return out;
}

std::optional<int64_t> ParseInteger(std::string_view text) {
  int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
    return std::nullopt;
  }
  return value;
}

// "97.3" -> 973; more decimals are rounded, so that a writer with more
// precision still reads.
std::optional<int32_t> ParseTenths(std::string_view text) {
  const size_t dot = text.find('.');
  const std::string_view whole = text.substr(0, dot);
  const std::string_view decimals = dot == std::string_view::npos ? "" : text.substr(dot + 1);
  if (whole.empty() || whole.size() > 6 || (dot != std::string_view::npos && decimals.empty())) {
    return std::nullopt;
  }
  int32_t value = 0;
  for (char c : whole) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  for (char c : decimals) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  const int first = decimals.empty() ? 0 : decimals[0] - '0';
  const int second = decimals.size() > 1 ? decimals[1] - '0' : 0;
  return value * 10 + first + (second >= 5 ? 1 : 0);
}

// Reads one row's fields into a CycleRow; the first fault ends it.
class RowParser {
 public:
  RowParser(const Header& header, const std::vector<std::string>& fields)
      : header_(header), fields_(fields) {}

  std::optional<CycleRow> Parse(size_t line) {
    CycleRow row;
    row.line = line;
    row.machine = Text(kMachine);
    row.scenario = Text(kScenario);
    row.cycle = Required(kCycle);
    row.cyclesPlanned = Required(kCyclesPlanned);
    row.entered = RequiredTime(kEntered);
    row.resumed = OptionalTime(kResumed);
    row.plannedS = Optional(kPlannedS);
    row.toleranceS = Optional(kToleranceS);
    row.measuredS = Optional(kMeasuredS);
    row.passed = Verdict();
    row.reason = Text(kReason);
    row.standbySource = Text(kStandbySource);
    for (size_t state = 0; state < row.residencyTenths.size(); ++state) {
      row.residencyTenths[state] = Percent(static_cast<Column>(kS0i0 + state));
    }
    row.deviceCheck = Text(kDeviceCheck);
    row.devicesLost = Optional(kDevicesLost).value_or(0);
    row.devicesChanged = Optional(kDevicesChanged).value_or(0);
    row.devices = ParseDeviceDetails(Text(kDeviceDetails));
    row.batteryFullMwh = Optional(kBatteryFull);
    row.batteryBeforeMwh = Optional(kBatteryBefore);
    row.batteryAfterMwh = Optional(kBatteryAfter);
    row.drainMw = Optional(kDrain);
    row.traceFile = Text(kTraceFile);
    row.windowsRecord = Text(kWinRecord);
    row.windowsDurationMs = Optional(kWinDuration);
    row.windowsSwTenths = Percent(kWinSw);
    row.windowsHwTenths = Percent(kWinHw);
    row.exitLatencyMs = Optional(kWinExitLatency);
    row.energyDrainedMwh = Optional(kWinEnergyDrain);
    row.exitReasonCode = Optional(kWinExitReason);
    row.endedBy = Text(kWinEndedBy);
    row.windowsDisconnected = Text(kWinDisconnected);
    row.phase = Text(kPhase);
    row.details = Text(kDetails);
    if (row.machine.empty() && error_.empty()) error_ = "the machine name is empty";
    if (!error_.empty()) return std::nullopt;
    return row;
  }

  const std::string& Error() const { return error_; }

 private:
  std::string_view Raw(Column column) const {
    const size_t field = header_.fieldOf[column];
    return field == kAbsent ? std::string_view() : Trimmed(fields_[field]);
  }
  std::string Text(Column column) const { return RepairUtf8(Raw(column)); }

  void Fail(Column column, std::string_view what) {
    if (!error_.empty()) return;
    error_ = std::string(what) + " in column " + std::string(kColumns[column].name);
    const std::string_view raw = Raw(column);
    if (!raw.empty()) error_ += ": '" + RepairUtf8(raw.substr(0, 40)) + "'";
  }

  std::optional<int64_t> Optional(Column column) {
    const std::string_view raw = Raw(column);
    if (raw.empty()) return std::nullopt;
    const auto value = ParseInteger(raw);
    if (!value) Fail(column, "bad number");
    return value;
  }
  int64_t Required(Column column) {
    if (Raw(column).empty()) Fail(column, "no value");
    return Optional(column).value_or(0);
  }
  std::optional<int64_t> OptionalTime(Column column) {
    const std::string_view raw = Raw(column);
    if (raw.empty()) return std::nullopt;
    const auto value = ParseLocalTime(raw);
    if (!value) Fail(column, "bad time");
    return value;
  }
  int64_t RequiredTime(Column column) {
    if (Raw(column).empty()) Fail(column, "no value");
    return OptionalTime(column).value_or(0);
  }
  std::optional<int32_t> Percent(Column column) {
    const std::string_view raw = Raw(column);
    if (raw.empty()) return std::nullopt;
    const auto value = ParseTenths(raw);
    if (!value || *value > 1000) Fail(column, "bad percentage");
    return value;
  }
  bool Verdict() {
    const std::string_view raw = Raw(kVerdict);
    if (raw != "pass" && raw != "fail") Fail(kVerdict, "neither pass nor fail");
    return raw == "pass";
  }

  const Header& header_;
  const std::vector<std::string>& fields_;
  std::string error_;
};

std::string FieldCountText(size_t got, size_t want) {
  return std::to_string(got) + (got == 1 ? " field" : " fields") + " where the header has " +
         std::to_string(want) + ", skipped";
}

std::string SizeText(size_t bytes) {
  constexpr size_t kMiB = size_t{1} << 20;
  return bytes % kMiB == 0 ? std::to_string(bytes / kMiB) + " MiB"
                           : std::to_string(bytes) + " bytes";
}

}  // namespace

DeviceNames ParseDeviceDetails(std::string_view details) {
  constexpr std::string_view kLost = "lost: ";
  constexpr std::string_view kChanged = "changed: ";
  DeviceNames names;
  std::vector<std::string>* list = nullptr;
  while (!details.empty()) {
    const size_t separator = details.find("; ");
    std::string_view item = details.substr(0, separator);
    details = separator == std::string_view::npos ? "" : details.substr(separator + 2);
    if (item.substr(0, kLost.size()) == kLost) {
      list = &names.lost;
      item.remove_prefix(kLost.size());
    } else if (item.substr(0, kChanged.size()) == kChanged) {
      list = &names.changed;
      item.remove_prefix(kChanged.size());
    }
    item = Trimmed(item);
    if (list && !item.empty()) list->push_back(RepairUtf8(item));
  }
  return names;
}

std::string Describe(const InputProblem& problem) {
  std::string text = "file " + problem.file + ": ";
  if (problem.line) text += "line " + std::to_string(problem.line) + ": ";
  return text + problem.text;
}

bool HasResultsHeader(std::string_view head) {
  CsvScanner scanner(head);
  CsvRecord record;
  record.fields.reserve(kColumnCount);
  return scanner.Next(record) && ReadHeader(record.fields).complete;
}

namespace {

// Feeds one file's records to the row parser, chunk by chunk. A record that
// runs past the bytes in hand waits for the next chunk, unless the file ends.
class ResultsStreamer {
 public:
  ResultsStreamer(std::string name, const ReadLimits& limits, const RowSink& sink)
      : limits_(limits), sink_(sink) {
    file_.name = std::move(name);
    // A results row has this many fields: room for them once, not a
    // doubling at every few.
    record_.fields.reserve(kColumnCount);
  }

  ResultsFile Run(const ByteSource& source) {
    constexpr size_t kChunk = size_t{1} << 20;
    // Read into a chunk of its own and append what came: growing the buffer
    // by a whole chunk before each read would clear a MiB for every short
    // read. The chunk starts small and grows while reads fill it, so that
    // a small file (most are a few KiB) costs no large block; it is left
    // uncleared, as only the bytes a read brings are looked at.
    size_t chunkSize = size_t{4} << 10;
    std::unique_ptr<char[]> chunk(new char[chunkSize]);
    std::string buffer;
    buffer.reserve(chunkSize);  // a small file's rows, short reads or not
    size_t line = 1;
    size_t total = 0;
    bool atEnd = false, cutShort = false;
    while (!done_) {
      if (!atEnd) {
        const size_t want = std::min(chunkSize, limits_.maxBytes - total);
        // A short read is not the end (a pipe, a share): only 0 is. Short
        // reads gather in the chunk until one brings a line end, the only
        // thing that can complete the row that waits, or the row grows too
        // long to wait for; what came is then read at once, so that a
        // source of short reads never piles the whole file up here.
        size_t got = 0;
        bool broughtLineEnd = false;
        bool ended = want == 0;
        while (got < want) {
          const size_t n = std::min(want - got, source(chunk.get() + got, want - got));
          if (n == 0) {
            ended = true;
            break;
          }
          broughtLineEnd = std::memchr(chunk.get() + got, '\n', n) != nullptr;
          got += n;
          if (broughtLineEnd || buffer.size() + got > limits_.maxRowBytes) break;
        }
        buffer.append(chunk.get(), got);
        total += got;
        if (got == chunkSize && chunkSize < kChunk) {
          chunkSize *= 2;
          chunk.reset(new char[chunkSize]);
        }
        if (ended || total == limits_.maxBytes) {
          atEnd = true;
          char probe;
          cutShort = total == limits_.maxBytes && source(&probe, 1) > 0;
        }
        // Without a line end, scanning the row that waits again would only
        // cost time.
        if (!atEnd && !broughtLineEnd &&
            buffer.size() <= limits_.maxRowBytes) {
          continue;
        }
      }
      CsvScanner scanner(buffer, line);
      CsvRecord& record = record_;
      size_t consumed = 0;
      while (!done_) {
        const size_t at = scanner.Position();
        const size_t lineAt = scanner.Line();
        if (!scanner.Next(record)) break;
        const bool mayGoOn = !atEnd && (scanner.AtEnd() || !record.terminated);
        // Rows are a few hundred bytes: one that never ends (zeros left by a
        // power loss, a quote never closed) is not waited for to the end of
        // the file, which would hold it all here and scan it again at every
        // chunk. Judged on its length alone, so that how the file came in
        // reads changes nothing.
        if (scanner.Position() - at > limits_.maxRowBytes) {
          Note(lineAt, "a row longer than " + SizeText(limits_.maxRowBytes) +
                           ", the rest of the file skipped");
          done_ = true;
          break;
        }
        if (mayGoOn) {
          consumed = at;  // may go on in the next chunk
          line = lineAt;
          break;
        }
        Take(record, atEnd && scanner.AtEnd(), cutShort);
        consumed = scanner.Position();
        line = scanner.Line();
      }
      buffer.erase(0, consumed);
      if (atEnd) break;
    }
    if (!header_ && !done_) Note(0, "empty file, skipped");
    return std::move(file_);
  }

 private:
  void Note(size_t line, std::string text) {
    file_.problems.push_back({file_.name, line, std::move(text)});
  }

  void Take(const CsvRecord& record, bool last, bool cutShort) {
    if (!header_) {
      header_ = ReadHeader(record.fields);
      if (!header_->complete) {
        Note(0, "not a results file (no column " + Joined(MissingColumns(*header_)) +
                    "), skipped");
        done_ = true;
        return;
      }
      file_.isResults = true;
      if (header_->anyUnknown) {
        Note(0, "unknown column " + Joined(UnknownColumns(record.fields)) + " ignored");
      }
      if (cutShort) {
        Note(0, "larger than " + SizeText(limits_.maxBytes) + ", read the first " +
                    SizeText(limits_.maxBytes) + " only");
      }
      return;
    }
    if (record.fields.size() == 1 && record.fields[0].empty()) return;  // blank line
    if (rows_ == limits_.maxRows) {
      Note(record.line, "more than " + std::to_string(limits_.maxRows) + " rows, the rest skipped");
      done_ = true;
      return;
    }
    if (last && !record.terminated) {
      // The writer ends every row; a row without its end was cut by a power
      // loss, or by the read limit above.
      if (!cutShort) Note(record.line, "last row is torn, skipped");
      done_ = true;
      return;
    }
    if (record.fields.size() != header_->fieldCount) {
      Note(record.line, last && record.fields.size() < header_->fieldCount
                            ? std::string("last row is torn, skipped")
                            : FieldCountText(record.fields.size(), header_->fieldCount));
      return;
    }
    RowParser parser(*header_, record.fields);
    if (auto row = parser.Parse(record.line)) {
      ++rows_;
      sink_(*row);
    } else {
      Note(record.line, parser.Error() + ", skipped");
    }
  }

  const ReadLimits& limits_;
  const RowSink& sink_;
  ResultsFile file_;
  std::optional<Header> header_;
  CsvRecord record_;
  size_t rows_ = 0;
  bool done_ = false;
};

}  // namespace

ResultsFile StreamResults(std::string name, const ByteSource& source, const RowSink& sink,
                          const ReadLimits& limits) {
  return ResultsStreamer(std::move(name), limits, sink).Run(source);
}

ResultsFile ParseResults(std::string name, std::string_view bytes, bool cutShort,
                         const ReadLimits& limits) {
  std::vector<CycleRow> rows;
  size_t at = 0;
  // The bytes in hand are all there is; one more byte stands for the rest
  // of a file that was cut short.
  ReadLimits bounded = limits;
  bounded.maxBytes = cutShort ? bytes.size() : bytes.size() + 1;
  const ByteSource source = [&](char* into, size_t size) -> size_t {
    if (at >= bytes.size()) {
      if (cutShort && size) {
        *into = 0;
        return 1;
      }
      return 0;
    }
    const size_t n = std::min(size, bytes.size() - at);
    std::copy(bytes.data() + at, bytes.data() + at + n, into);
    at += n;
    return n;
  };
  ResultsFile file = StreamResults(std::move(name), source,
                                   [&](const CycleRow& row) { rows.push_back(row); }, bounded);
  file.rows = std::move(rows);
  return file;
}

}  // namespace vireo::report
