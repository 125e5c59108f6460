// Windows paths on the simulated machine: where a path ("C:\Vireo\x.log", a
// relative path, "\\server\share\x") lies in the machine directory, and the
// running program's own path and working directory.
#pragma once

#include <string>

namespace sim {

// Names are found in any letter case: a name that is already there in
// another spelling is that entry.
std::string HostPath(const std::wstring& windowsPath);

// Makes a file at a Windows path (and its folders), for example a tool the
// program expects beside it.
void PlaceFile(const std::wstring& windowsPath, const std::string& content = "");

// Setting "module" (default C:\Vireo\Vireo.exe): the running program.
std::wstring ModulePath();
// Setting "cwd", else the program's folder.
std::wstring WorkingDirectory();

}  // namespace sim
