// The machine keeps its text in UTF-8 files that a person can read and edit;
// the seam speaks UTF-16.
#pragma once

#include <string>

namespace sim {

std::string Utf8(const std::wstring& text);
std::wstring Widen(const std::string& utf8);

}  // namespace sim
