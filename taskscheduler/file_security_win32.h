// The owner and access entries of a path, as the file system keeps them.
#pragma once

#include "taskscheduler/file_security.h"

namespace taskscheduler {

class Win32FileSecurity : public FileSecurity {
 public:
  SecurityRead Read(const std::wstring& path) override;
};

}  // namespace taskscheduler
