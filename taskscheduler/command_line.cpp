#include "taskscheduler/command_line.h"

#include <cwctype>

namespace taskscheduler {

namespace {

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

std::wstring Trimmed(const std::wstring& text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

bool SameLetters(const std::wstring& text, const wchar_t* word) {
  size_t i = 0;
  for (; word[i] != L'\0'; ++i) {
    if (i == text.size() || std::towlower(text[i]) != std::towlower(word[i])) return false;
  }
  return i == text.size();
}

// A task started through a relative path would depend on the scheduler's
// own current directory.
bool IsFullPath(const std::wstring& path) {
  bool drive = path.size() >= 3 && std::iswalpha(path[0]) && path[1] == L':' && path[2] == L'\\';
  bool share = path.size() >= 3 && path[0] == L'\\' && path[1] == L'\\';
  return drive || share;
}

}  // namespace

std::wstring ArgumentsOf(const std::wstring& commandLine) {
  size_t i = 0;
  if (!commandLine.empty() && commandLine[0] == L'"') {
    // A quoted name ends at its closing quote, as the system reads it.
    size_t close = commandLine.find(L'"', 1);
    i = close == std::wstring::npos ? commandLine.size() : close + 1;
  } else {
    while (i < commandLine.size() && !IsBlank(commandLine[i])) ++i;
  }
  while (i < commandLine.size() && IsBlank(commandLine[i])) ++i;
  return commandLine.substr(i);
}

Request ParseArguments(const std::wstring& arguments) {
  Request request;
  std::wstring line = Trimmed(arguments);
  size_t blank = 0;
  while (blank < line.size() && !IsBlank(line[blank])) ++blank;
  std::wstring command = line.substr(0, blank);
  std::wstring rest = Trimmed(line.substr(blank));

  if (SameLetters(command, L"/remove") && rest.empty()) {
    request.command = Command::Remove;
  } else if (SameLetters(command, L"/add")) {
    // Someone typing the command by hand may quote the path.
    if (rest.size() >= 2 && rest.front() == L'"' && rest.back() == L'"') {
      rest = rest.substr(1, rest.size() - 2);
    }
    if (IsFullPath(rest)) {
      request.command = Command::Add;
      request.vireoPath = rest;
    }
  }
  return request;
}

}  // namespace taskscheduler
