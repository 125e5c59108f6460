// Message boxes shown on the simulated machine, in message_boxes.txt: each
// one dismissed at once.
#pragma once

#include <string>
#include <vector>

namespace sim {

// Each message box shown, as "caption|text" in UTF-8.
std::vector<std::string> MessageBoxes();
void RecordMessageBox(const std::wstring& caption, const std::wstring& text);

}  // namespace sim
