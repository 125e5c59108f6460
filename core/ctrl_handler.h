// Ctrl+C and a closed console during a test.
#pragma once

#include <cstdint>

// Reports the event in red and returns 0, so that the system's default
// handling ends the process.
int ConsoleCtrlHandler(uint32_t event);
