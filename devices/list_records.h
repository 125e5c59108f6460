// The records of a device list file (OriList.txt, ChkList.txt), as the
// snapshot writes them and the comparison and the abnormal report read them
// back: three header lines, then per device
//   Class: <setup class>
//   DevName: <description>
//   HWID: <first hardware id>
//   State: OK | ERROR
#pragma once

#include <string_view>

#include "core/text_file.h"

constexpr std::string_view kClassLabel = "Class: ";
constexpr std::string_view kDevNameLabel = "DevName: ";
constexpr std::string_view kHardwareIdLabel = "HWID: ";
constexpr std::string_view kStateLabel = "State: ";

// Some readers match a label by its name alone ("DevName") or by the name
// and colon ("HWID:"), so that a line that lost its blank still counts.
constexpr std::string_view LabelName(std::string_view label) {
  return label.substr(0, label.find(':'));
}
constexpr std::string_view LabelWithColon(std::string_view label) {
  return label.substr(0, label.find(':') + 1);
}

// Readers skip this many lines before the records.
constexpr int kListHeaderLines = 3;

// Reads past the header; a shorter file is read to its end.
void SkipListHeader(TextFileReader* file);
