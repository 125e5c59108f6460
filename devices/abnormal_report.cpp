// ReportAbnormalDevices: every device of the reference list whose state is
// not OK, reported whole. Each slot holds its line exactly as read, so the
// report's own label stands before the file's ("className: Class: USB").
#include <string>
#include <string_view>

#include "core/log.h"
#include "core/text_file.h"
#include "devices/abnormal_report.h"
#include "devices/list_paths.h"
#include "devices/list_records.h"
#include "os/files.h"

namespace {

struct RecordSlots {
  std::string classLine;
  std::string nameLine;
  std::string hardwareIdLine;
  std::string stateLine;
};

bool Contains(const std::string& line, std::string_view part) {
  return line.find(part) != std::string::npos;
}

void StoreLine(const std::string& line, RecordSlots* slots) {
  if (Contains(line, kClassLabel)) {
    *slots = RecordSlots();
    slots->classLine = line;
  } else if (Contains(line, kDevNameLabel)) {
    slots->nameLine = line;
  } else if (Contains(line, kHardwareIdLabel)) {
    slots->hardwareIdLine = line;
  } else if (Contains(line, kStateLabel)) {
    slots->stateLine = line;
  }
}

void ReportDevice(const RecordSlots& slots) {
  LogRed("Following device(s) abnormal:\n");
  if (!slots.classLine.empty()) LogRed("className: %s", slots.classLine);
  if (!slots.nameLine.empty()) LogRed("DevName: %s", slots.nameLine);
  if (!slots.hardwareIdLine.empty()) LogRed("HWID: %s", slots.hardwareIdLine);
  LogRed("State: %s\n", slots.stateLine);
}

}  // namespace

bool ReportAbnormalDevices() {
  const std::string path = DeviceListPath(kReferenceListName);
  if (!os::FileExists(DeviceListFile(path))) {
    LogLine("File not exists!\n");
    return false;
  }
  TextFileReader list(DeviceListFile(path));
  if (!list.IsOpen()) {
    LogLine("Unable to open %s for read\n", path);
    return false;
  }
  std::string line;
  SkipListHeader(&list);
  RecordSlots slots;
  bool reported = false;
  while (list.ReadLine(&line)) {
    StoreLine(line, &slots);
    // Only a Class line empties the slots: until the next State line, every
    // line of a record that began without one reports the last abnormal
    // state again.
    if (!slots.stateLine.empty() && !Contains(slots.stateLine, "OK")) {
      ReportDevice(slots);
      reported = true;
    }
  }
  if (reported) return false;
  LogLine("No abnormal device(s)\n");
  return true;
}
