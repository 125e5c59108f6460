// The simulated console's title, as the program last set it.
#pragma once

#include <string>

namespace sim {

void SetConsoleTitle(const std::wstring& title);
std::wstring ConsoleTitle();
// How many times the title was set since the machine's process began: a
// countdown sets it again and again.
int ConsoleTitleChanges();
void ForgetConsoleTitle();

}  // namespace sim
