// Where the device list files lie: in the program directory, named in the
// ANSI code page as the messages show them.
#pragma once

#include <string>

constexpr char kReferenceListName[] = "OriList.txt";
constexpr char kCheckListName[] = "ChkList.txt";

// ProgramDirectoryAnsi() followed by the name.
std::string DeviceListPath(const char* name);
// The same path for the file functions.
std::wstring DeviceListFile(const std::string& path);
