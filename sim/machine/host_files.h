// Files of the host that hold the simulated machine's state. Values are
// replaced by a rename so that another process of the same machine never
// reads half of one.
#pragma once

#include <string>
#include <vector>

namespace sim {

void MakeDirectories(const std::string& hostPath);
bool IsHostFile(const std::string& hostPath);
bool IsHostDirectory(const std::string& hostPath);
bool ReadHostFile(const std::string& hostPath, std::string* content);
bool WriteHostFileAtomically(const std::string& hostPath, const std::string& content);

// Records kept one line per event (launches, service calls, power requests):
// appended to, and read back oldest first.
void AppendHostLine(const std::string& hostPath, const std::string& line);
std::vector<std::string> ReadHostLines(const std::string& hostPath);

}  // namespace sim
