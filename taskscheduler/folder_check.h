// Before Vireo is made to start elevated at every logon: whether anyone but
// the administrators could change its folder or a program or script it
// starts from there, since that would run with the highest rights.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "taskscheduler/access_check.h"
#include "taskscheduler/file_security.h"

namespace taskscheduler {

struct UnsafePath {
  std::wstring path;
  bool folder = false;
  std::vector<Finding> findings;
};

struct FolderCheck {
  std::wstring programFolder;
  std::wstring folder;  // the program folder, or its nearest existing parent
  std::vector<UnsafePath> unsafe;
  // A descriptor that could not be read leaves the folder unproven.
  std::wstring unreadPath;
  uint32_t unreadError = 0;

  bool Safe() const { return unsafe.empty() && unreadPath.empty(); }
};

// The folders and files below the program folder that the elevated Vireo
// runs, installs or starts a script from; names, relative to the folder.
std::vector<std::wstring> StartedFromProgramFolder();

// Reads the program folder and every one of those that exists. A missing
// program folder is judged by its nearest existing parent, where it could
// be made.
FolderCheck CheckProgramFolder(const std::wstring& vireoPath, FileSecurity& security);

// The refusal: each path with the accounts that could change it, and how
// to mend it.
std::wstring RefusalText(const FolderCheck& check);

}  // namespace taskscheduler
