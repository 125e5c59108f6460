// What TaskScheduler.exe was asked to do. Vireo starts it with exactly
// "/ADD <full path of Vireo.exe>" or "/remove".
#pragma once

#include <string>

namespace taskscheduler {

enum class Command { Add, Remove, Usage };

struct Request {
  Command command = Command::Usage;
  std::wstring vireoPath;  // /ADD only
};

// The arguments of a whole command line: everything after the program name,
// which may be quoted, and the blanks that follow it.
std::wstring ArgumentsOf(const std::wstring& commandLine);

// Vireo puts the path after "/ADD " without quotes, and it may contain
// blanks: the path is the whole rest of the line, not one argument.
Request ParseArguments(const std::wstring& arguments);

}  // namespace taskscheduler
