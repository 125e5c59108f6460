// Starting the outside programs, and the WOW64 probe.
#pragma once

#include <cstdint>

// Starts the program (shown when show is 1, else hidden) in directory
// (nullptr: found on the system path) and waits until it has ended. 1 when
// it was started and has ended, 0 when it could not be started.
// exitCode, when given, receives the program's exit code.
int32_t LaunchAndWait(const wchar_t* directory, const wchar_t* program,
                      const wchar_t* parameters, int32_t show, uint32_t* exitCode = nullptr);

int32_t QueryIsWow64();
