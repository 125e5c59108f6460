// Console and log output: every message of the program goes through LogLine.
#pragma once

#include <cstdint>
#include <string>

#include "core/format.h"

// Prints the message to the console and, while the log is open, appends
// "[" + LogTimeText() + "] " + the message (at most 511 characters) to the
// log in one write.
void LogText(const std::string& message);

template <typename... Args>
void LogLine(const char* format, const Args&... args) {
  LogText(FormatText(format, {FormatArg(args)...}));
}

void SetTextColor(uint16_t attribute);

// Red while the message is printed, grey again afterwards.
template <typename... Args>
void LogRed(const char* format, const Args&... args) {
  SetTextColor(4);
  LogLine(format, args...);
  SetTextColor(7);
}

std::string LogTimeText();

// argumentCount is main's: 1 means started without arguments, which is how
// a test resumes after a restart.
void OpenLog(int argumentCount);
void CloseLog();
