#include "state/post_mortem.h"

#include <algorithm>
#include <cstdio>
#include <cwctype>
#include <optional>
#include <vector>

#include "core/app_state.h"
#include "core/crash_dump.h"
#include "core/crash_dump_places.h"
#include "core/file_head.h"
#include "core/format.h"
#include "core/local_time.h"
#include "core/log.h"
#include "core/run_record_file.h"
#include "core/text_case.h"
#include "os/clock.h"
#include "os/event_log.h"
#include "os/files.h"
#include "os/process.h"
#include "os/text.h"
#include "os/utf8.h"
#include "state/clean_shutdown.h"
#include "state/saved_log_name.h"

namespace {

constexpr uint64_t kFileTimeTicksPerSecond = 10000000;
constexpr int64_t kSecondsFrom1601To1970 = 11644473600;

std::optional<os::LocalTime> ParseIsoLocal(const std::string& text) {
  os::LocalTime t{};
  char tail = 0;
  if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &t.year, &t.month, &t.day, &t.hour,
                  &t.minute, &t.second, &tail) != 6) {
    return std::nullopt;
  }
  return t;
}

std::string Hex64(uint64_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%llX", static_cast<unsigned long long>(value));
  return text;
}

std::string ParameterList(const DeathVerdict& verdict) {
  std::string list;
  for (uint64_t parameter : verdict.parameters) {
    if (!list.empty()) list += ",";
    list += Hex64(parameter);
  }
  return list;
}

bool EndsWith(const std::wstring& text, const std::wstring& suffix) {
  if (text.size() < suffix.size()) return false;
  for (size_t i = 0; i < suffix.size(); ++i) {
    if (std::towlower(text[text.size() - suffix.size() + i]) != std::towlower(suffix[i])) return false;
  }
  return true;
}

void AddOnce(std::vector<std::wstring>* paths, const std::wstring& path) {
  for (const std::wstring& known : *paths) {
    if (UpperCaseAscii(known) == UpperCaseAscii(path)) return;
  }
  paths->push_back(path);
}

// Where the settings put the dumps now and where Windows puts them by
// default: a changed setting only takes effect at the next boot, so the
// crash may have written to either. Kernel dumps come first: of dumps of
// the same moment, the one blamed is the first.
std::vector<std::wstring> DumpPaths() {
  std::vector<std::wstring> files;
  std::vector<std::wstring> folders;
  for (const CrashDumpPlaces& places : {ConfiguredCrashDumpPlaces(), DefaultCrashDumpPlaces()}) {
    AddOnce(&files, places.dumpFile);
    AddOnce(&folders, places.minidumpFolder);
  }
  for (const std::wstring& folder : folders) {
    for (const std::wstring& name : os::FilesInFolder(folder)) {
      if (EndsWith(name, L".dmp")) AddOnce(&files, folder + L"\\" + name);
    }
  }
  return files;
}

// The header of each dump Windows may have written, never more: a full
// MEMORY.DMP is as large as the machine's memory.
std::vector<DumpEvidence> GatherDumps() {
  std::vector<DumpEvidence> dumps;
  for (const std::wstring& path : DumpPaths()) {
    FileHead head = ReadFileHead(path, kDumpHeaderBytes);
    if (!head.found) continue;
    DumpEvidence dump;
    dump.path = path;
    dump.header = ReadKernelDumpHeader(head.bytes);
    dump.lastWrite = head.lastWrite;
    dumps.push_back(dump);
  }
  return dumps;
}

std::vector<os::SystemEvent> EventsSince(const std::wstring& provider, uint32_t id,
                                         const std::vector<std::wstring>& fields, uint64_t from) {
  os::SystemEventQuery query;
  query.provider = provider;
  query.ids = {id};
  query.from = from;
  query.fields = fields;
  return os::ReadSystemEvents(query).events;
}

DeathEvidence GatherEvidence(uint64_t cycleStart) {
  DeathEvidence evidence;
  evidence.cycleStart = cycleStart;
  evidence.dumps = GatherDumps();
  evidence.bugcheckEvents =
      EventsSince(kBugcheckProvider, kBugcheckEvent, BugcheckEventFieldNames(), cycleStart);
  evidence.uncleanRestartEvents =
      EventsSince(L"Microsoft-Windows-Kernel-Power", kUncleanRestartEvent,
                  UncleanRestartFieldNames(), cycleStart);
  evidence.lastCleanShutdown = LoadLastCleanShutdown();
  return evidence;
}

std::wstring WithSuffix(const std::wstring& recordPath, const wchar_t* suffix) {
  return recordPath.substr(0, recordPath.size() - 4) + suffix;
}

void AppendToLog(const std::wstring& logPath, const std::string& line) {
  os::File log = os::OpenFile(logPath, os::OpenMode::Append);
  if (!log.IsOpen()) return;
  std::string text = "[" + LogTimeText() + "] ";
  // The log's text mode: every line ends in CR LF.
  for (char c : line) text += c == '\n' ? std::string("\r\n") : std::string(1, c);
  log.Write(text.data(), text.size());
  log.Flush();
}

std::string RunName(const std::wstring& recordPath) {
  size_t slash = recordPath.find_last_of(L'\\');
  std::wstring name = recordPath.substr(slash == std::wstring::npos ? 0 : slash + 1);
  return os::Utf8FromWide(name.substr(0, name.size() - 4));
}

void CloseOne(const std::wstring& recordPath, int64_t offsetSeconds) {
  std::string problem;
  std::optional<RunRecord> record = ReadRunRecordFile(recordPath, &problem);
  if (!record) {
    LogRed("Vireo: run %s: record damaged (%s), left as it is.\n", RunName(recordPath), problem);
    return;
  }
  if (record->end || os::VireoProcessAlive(record->position.pid)) return;
  const std::string& since = record->position.phaseSince.empty() ? record->identity.started
                                                                  : record->position.phaseSince;
  DeathVerdict verdict = JudgeDeath(GatherEvidence(FileTimeOfLocal(since, offsetSeconds)));
  DeadRunClosing closing = CloseDeadRun(*record, verdict, offsetSeconds);
  // The row and the log line come before the end: a start cut short in
  // between closes the run again, which may repeat them but never loses them.
  AppendCycleResultTo(WithSuffix(recordPath, L".csv"), closing.row);
  AppendToLog(WithSuffix(recordPath, L".log"), "Run interrupted: " + closing.verdictText);
  record->end = closing.end;
  WriteRunRecordFile(recordPath, *record);
  LogRed("Vireo: run %s interrupted: %s", RunName(recordPath), closing.verdictText);
}

}  // namespace

int64_t LocalOffsetSecondsNow() {
  int64_t localSeconds = SecondsOf(os::GetLocalTime());
  int64_t utcSeconds = static_cast<int64_t>(os::SystemTimeAsFileTime() / kFileTimeTicksPerSecond) -
                       kSecondsFrom1601To1970;
  // Whole minutes: the two clocks are read a moment apart.
  int64_t offset = localSeconds - utcSeconds;
  return (offset >= 0 ? offset + 30 : offset - 30) / 60 * 60;
}

uint64_t FileTimeOfLocal(const std::string& isoLocal, int64_t offsetSeconds) {
  std::optional<os::LocalTime> local = ParseIsoLocal(isoLocal);
  if (!local) return 0;
  int64_t seconds = SecondsOf(*local) - offsetSeconds + kSecondsFrom1601To1970;
  return seconds <= 0 ? 0 : static_cast<uint64_t>(seconds) * kFileTimeTicksPerSecond;
}

std::string LocalTextOfFileTime(uint64_t fileTime, int64_t offsetSeconds) {
  int64_t seconds = static_cast<int64_t>(fileTime / kFileTimeTicksPerSecond) -
                    kSecondsFrom1601To1970 + offsetSeconds;
  return IsoText(LocalTimeOf(seconds));
}

std::string DeathDetails(const DeathVerdict& verdict, const std::string& died) {
  std::string details = died.empty() ? std::string() : "died " + died;
  if (verdict.cause != DeathCause::Bugcheck) return details;
  return "parameters " + ParameterList(verdict) + (details.empty() ? "" : "; " + details);
}

DeadRunClosing CloseDeadRun(const RunRecord& record, const DeathVerdict& verdict,
                            int64_t offsetSeconds) {
  const RunPosition& position = record.position;
  const std::string cause = DescribeDeath(verdict);
  const std::string died =
      verdict.time != 0 ? LocalTextOfFileTime(verdict.time, offsetSeconds) : position.phaseSince;

  DeadRunClosing closing;
  CycleResult& row = closing.row;
  row.scenario = position.scenario;
  row.cycle = position.cycle;
  row.cyclesPlanned = record.identity.cyclesPlanned;
  if (std::optional<os::LocalTime> since = ParseIsoLocal(position.phaseSince)) row.entered = *since;
  row.passed = false;
  row.reason = cause;
  row.phase = position.phase;
  row.details = DeathDetails(verdict, died);
  row.deviceCheck = "skipped";

  closing.verdictText = FormatText("%s at cycle %d of %s, %s, died %s.\n",
                               {cause, position.cycle, position.scenario, position.phase, died});

  RunEnd& end = closing.end;
  end.end = run_end::kInterrupted;
  end.detail = cause;
  end.scenario = position.scenario;
  end.cycle = position.cycle;
  end.phase = position.phase;
  end.time = died;
  if (verdict.cause == DeathCause::Bugcheck) end.bugcheckParameters = ParameterList(verdict);
  return closing;
}

DeathVerdict JudgeDeathSince(uint64_t fileTime) { return JudgeDeath(GatherEvidence(fileTime)); }

void CloseDeadRuns(const std::wstring& folder) {
  std::vector<std::wstring> alive;
  if (AppState.LogFileName[0] != L'\0') alive.push_back(RunRecordPathForLog(AppState.LogFileName));
  SavedLogName saved = ReadSavedLogName();
  if (!saved.path.empty()) alive.push_back(RunRecordPathForLog(saved.path));
  const int64_t offsetSeconds = LocalOffsetSecondsNow();
  for (const std::wstring& name : os::FilesInFolder(folder)) {
    if (!EndsWith(name, L".run")) continue;
    const std::wstring path = folder + name;
    if (std::find(alive.begin(), alive.end(), path) != alive.end()) continue;
    CloseOne(path, offsetSeconds);
  }
}
