// Where the owner and access entries of a path come from: the file system
// in the program, a table of descriptors in the tests.
#pragma once

#include <cstdint>
#include <string>

#include "taskscheduler/access_check.h"

namespace taskscheduler {

enum class ReadStatus { Read, Missing, Failed };

struct SecurityRead {
  ReadStatus status = ReadStatus::Read;
  uint32_t error = 0;  // the system's error code when Failed
  FileDescriptor descriptor;
};

class FileSecurity {
 public:
  virtual ~FileSecurity() = default;
  // ReadStatus::Missing when there is no such file or folder.
  virtual SecurityRead Read(const std::wstring& path) = 0;
};

}  // namespace taskscheduler
