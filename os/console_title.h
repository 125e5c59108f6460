// The console window's title, where the operator sees at a glance how a run
// stands without reading the log.
#pragma once

#include <string>

namespace os {

// SetConsoleTitleW; false when the process has no console.
bool SetConsoleTitle(const std::wstring& title);

}  // namespace os
