// Who besides the administrators could change a file or folder, judged from
// its owner and access entries alone. Plain values here; reading them from
// the system lives in file_security_win32.cpp.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace taskscheduler {

// Well-known SIDs the judgement needs.
extern const wchar_t kSystemSid[];          // S-1-5-18
extern const wchar_t kAdministratorsSid[];  // S-1-5-32-544
extern const wchar_t kTrustedInstallerSid[];
extern const wchar_t kCreatorOwnerSid[];  // S-1-3-0
extern const wchar_t kEveryoneSid[];      // S-1-1-0

struct AccessEntry {
  bool allow = true;  // false: a deny entry
  uint32_t mask = 0;
  std::wstring sid;      // "S-1-5-11"
  std::wstring account;  // DOMAIN\name, or empty when the SID has no name
  // Applies only to what is created inside the folder, not to the folder.
  bool inheritOnly = false;
};

struct FileDescriptor {
  bool folder = false;
  std::wstring ownerSid;
  std::wstring ownerAccount;
  // No access list at all (a NULL DACL) lets everyone do everything.
  bool hasAccessList = true;
  std::vector<AccessEntry> entries;  // in the list's order
};

struct Finding {
  std::wstring sid;
  std::wstring account;  // empty when the SID has no name
  uint32_t rights = 0;   // the write-like rights it holds (owner: none needed)
  bool owner = false;    // it owns the object, so it can rewrite the list
};

// Every untrusted account that can change the object, or on a folder also
// add to it or change what is created in it, once each, the owner first.
std::vector<Finding> FindUnsafeAccess(const FileDescriptor& descriptor);

// "write data, delete, ..." for a finding's rights.
std::wstring DescribeRights(uint32_t rights, bool folder);

}  // namespace taskscheduler
