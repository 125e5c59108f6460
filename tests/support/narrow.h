// Wide test texts shown in failure messages; the tests' texts are ASCII.
#pragma once

#include <string>

inline std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }
