#include "sim/machine/message_boxes.h"

#include "sim/machine/directory.h"
#include "sim/machine/host_files.h"
#include "sim/machine/utf8.h"

namespace sim {
namespace {

std::string MessageBoxesPath() { return Directory() + "/message_boxes.txt"; }

}  // namespace

std::vector<std::string> MessageBoxes() { return ReadHostLines(MessageBoxesPath()); }

void RecordMessageBox(const std::wstring& caption, const std::wstring& text) {
  AppendHostLine(MessageBoxesPath(), Utf8(caption) + "|" + Utf8(text));
}

}  // namespace sim
