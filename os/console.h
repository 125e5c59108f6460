// Console seam: standard output, the text attribute, single characters from
// standard input and the console control handler.
#pragma once

#include <cstdint>
#include <string>

namespace os {

// Opaque stand-in for the standard output handle kept in AppState.
using ConsoleHandle = void*;

ConsoleHandle StdOutHandle();

// Writes the bytes to standard output as they are and flushes.
void WriteStdOut(const std::string& text);

// SetConsoleTextAttribute on the given handle.
void SetTextAttribute(ConsoleHandle console, uint16_t attribute);

// One character from standard input, or -1 at end of input (a closed or
// empty standard input never blocks).
int ReadStdInChar();

// The handler receives the control event and returns 0 to pass the event
// on to the default handling, which ends the process.
using ConsoleCtrlFunction = int (*)(uint32_t event);
bool AddConsoleCtrlHandler(ConsoleCtrlFunction handler);

}  // namespace os
