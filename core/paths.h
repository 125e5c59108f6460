// The program's own directory, where its tools, lists and logs lie.
#pragma once

#include <cstddef>
#include <string>

// With the trailing backslash, at most size characters including the
// terminator (callers pass 260).
void ProgramDirectory(wchar_t* destination, size_t size);
void ProgramDirectoryAnsi(char* destination, size_t size);

std::wstring ProgramDirectory();
std::string ProgramDirectoryAnsi();
