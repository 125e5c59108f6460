// The files that hold the simulated machine's state, named by host paths
// below the machine's directory. They live in the machine's store: in this
// process's memory, and, for a machine kept in a folder, loaded from it on
// first use and written back when the process hands the machine over
// (machine_store.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace sim {

void MakeDirectories(const std::string& hostPath);
bool IsHostFile(const std::string& hostPath);
bool IsHostDirectory(const std::string& hostPath);
// A file or a folder.
bool HostPathExists(const std::string& hostPath);
bool ReadHostFile(const std::string& hostPath, std::string* content);
// Replaces the file whole; its folder must exist.
bool WriteHostFileAtomically(const std::string& hostPath, std::string content);

// Records kept one line per event (launches, service calls, power requests):
// appended to, and read back oldest first.
void AppendHostLine(const std::string& hostPath, const std::string& line);
std::vector<std::string> ReadHostLines(const std::string& hostPath);

// A file only; false when there is none.
bool RemoveHostFile(const std::string& hostPath);
// An empty folder only.
bool RemoveHostFolder(const std::string& hostPath);
// A file or a folder with all it holds.
void RemoveHostTree(const std::string& hostPath);
// A folder with all it holds, to a place that does not exist yet.
void CopyHostTree(const std::string& from, const std::string& to);
// The names in a folder, sorted.
std::vector<std::string> ListHostFolder(const std::string& hostPath);

// Byte access for open files: creating (or emptying) a file in an existing
// folder, its size, reads and writes at an offset (a write past the end
// fills the gap with zeros) and cutting it to a size.
bool CreateHostFile(const std::string& hostPath, bool truncate);
bool HostFileSize(const std::string& hostPath, uint64_t* size);
size_t ReadHostFileAt(const std::string& hostPath, uint64_t offset, char* data, size_t size);
bool WriteHostFileAt(const std::string& hostPath, uint64_t offset, const char* data, size_t size);
bool TruncateHostFile(const std::string& hostPath, uint64_t size);
// A file's last write time, ms since 1970 (a folder machine's files keep it
// as their modification time).
bool HostFileLastWrite(const std::string& hostPath, uint64_t* ms);
void StampHostFile(const std::string& hostPath, uint64_t ms);

}  // namespace sim
