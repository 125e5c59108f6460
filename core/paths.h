// The program's own directory, where its tools, lists and logs lie.
#pragma once

#include <string>

// With the trailing backslash, taken from at most the first 259 characters
// of the module's path, as a 260-character buffer holds it.
std::wstring ProgramDirectory();
std::string ProgramDirectoryAnsi();
