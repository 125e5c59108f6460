// What follows a program's own name on its command line (the name may be
// quoted): the part that a tool passes on or records as it stands.
#pragma once

#include <windows.h>

#include <cwchar>

inline wchar_t* CommandTail() {
  wchar_t* line = GetCommandLineW();
  if (*line == L'"') {
    wchar_t* closing = std::wcschr(line + 1, L'"');
    line = closing != nullptr ? closing + 1 : line + std::wcslen(line);
  } else {
    while (*line != L'\0' && *line != L' ') ++line;
  }
  while (*line == L' ') ++line;
  return line;
}
