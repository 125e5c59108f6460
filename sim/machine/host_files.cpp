#include "sim/machine/host_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace sim {

void MakeDirectories(const std::string& hostPath) {
  std::string partial;
  std::stringstream parts(hostPath);
  std::string part;
  if (!hostPath.empty() && hostPath[0] == '/') partial = "/";
  while (std::getline(parts, part, '/')) {
    if (part.empty()) continue;
    partial += part;
    mkdir(partial.c_str(), 0755);
    partial += "/";
  }
}

bool IsHostFile(const std::string& hostPath) {
  struct stat info;
  return stat(hostPath.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool IsHostDirectory(const std::string& hostPath) {
  struct stat info;
  return stat(hostPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool ReadHostFile(const std::string& hostPath, std::string* content) {
  std::ifstream in(hostPath, std::ios::binary);
  if (!in) return false;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  *content = buffer.str();
  return true;
}

bool WriteHostFileAtomically(const std::string& hostPath, const std::string& content) {
  std::string temporary = hostPath + ".tmp" + std::to_string(getpid());
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    if (!out) return false;
  }
  return rename(temporary.c_str(), hostPath.c_str()) == 0;
}

void AppendHostLine(const std::string& hostPath, const std::string& line) {
  std::ofstream out(hostPath, std::ios::app | std::ios::binary);
  out << line << '\n';
}

std::vector<std::string> ReadHostLines(const std::string& hostPath) {
  std::vector<std::string> lines;
  std::ifstream in(hostPath, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

}  // namespace sim
