// The simulated console: the host's standard output, plus a transcript with
// the colour changes that tests read back, and keys that tests type. Only a
// test keeps the transcript: a long run prints far more than anyone reads
// back.
#pragma once

#include <cstdint>
#include <string>

#include "os/console.h"

namespace sim {

// Whether what is shown from now on goes into the transcript (off at start).
void RecordConsole(bool record);
// Whether the console reaches the host's standard output (on at start). A
// fuzzing process has nobody watching, and a write per line costs a system
// call.
void ShowConsoleOnHost(bool shown);
// Text, with "{red}" and "{normal}" where the attribute changed to 4 or 7
// (other values as "{attr N}").
std::string ConsoleTranscript();
void ClearConsoleTranscript();
// Characters typed at the keyboard, read before the real standard input.
void TypeKeys(const std::string& keys);

// Raises a console control event as Windows would: the handler runs on a
// thread of its own; the result is the handler's.
int RaiseConsoleCtrlEvent(uint32_t event);

// What the program does to its console.
void ShowOnConsole(const std::string& text);
void ShowTextAttribute(uint16_t attribute);
// The next key: typed by a test, typed for any process of the machine (the
// keys file), else read from the host's standard input; -1 at its end.
int ReadKey();
void SetConsoleCtrlHandler(os::ConsoleCtrlFunction handler);

// A new machine's console is empty.
void ForgetConsole();

}  // namespace sim
