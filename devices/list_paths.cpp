#include "devices/list_paths.h"

#include "core/paths.h"
#include "os/text.h"

std::string DeviceListPath(const char* name) { return ProgramDirectoryAnsi() + name; }

std::wstring DeviceListFile(const std::string& path) { return os::AnsiToWide(path); }
