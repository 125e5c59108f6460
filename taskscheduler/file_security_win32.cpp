#include "taskscheduler/file_security_win32.h"

#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

namespace taskscheduler {

namespace {

class LocalMemory {
 public:
  explicit LocalMemory(HLOCAL memory) : memory_(memory) {}
  LocalMemory(const LocalMemory&) = delete;
  LocalMemory& operator=(const LocalMemory&) = delete;
  ~LocalMemory() {
    if (memory_ != nullptr) LocalFree(memory_);
  }

 private:
  HLOCAL memory_;
};

std::wstring SidText(PSID sid) {
  LPWSTR text = nullptr;
  if (!ConvertSidToStringSidW(sid, &text)) return L"(unreadable SID)";
  LocalMemory hold(text);
  return text;
}

// Empty when the SID names no account, as one of a deleted user.
std::wstring AccountOf(PSID sid) {
  wchar_t name[256];
  wchar_t domain[256];
  DWORD nameSize = sizeof name / sizeof name[0];
  DWORD domainSize = sizeof domain / sizeof domain[0];
  SID_NAME_USE use;
  if (!LookupAccountSidW(nullptr, sid, name, &nameSize, domain, &domainSize, &use)) {
    return std::wstring();
  }
  // Everyone and CREATOR OWNER come without a domain.
  if (domain[0] == L'\0') return name;
  return std::wstring(domain) + L"\\" + name;
}

void AddEntries(const ACL* list, FileDescriptor& descriptor) {
  for (DWORD i = 0; i < list->AceCount; ++i) {
    void* ace = nullptr;
    if (!GetAce(const_cast<ACL*>(list), i, &ace)) continue;
    const ACE_HEADER* header = static_cast<const ACE_HEADER*>(ace);
    AccessEntry entry;
    switch (header->AceType) {
      case ACCESS_ALLOWED_ACE_TYPE:
      // A conditional allow may hold for anyone it names: counted as one.
      case ACCESS_ALLOWED_CALLBACK_ACE_TYPE:
        entry.allow = true;
        break;
      case ACCESS_DENIED_ACE_TYPE:
        entry.allow = false;
        break;
      default:
        // Object entries belong to directory objects; a conditional deny may
        // not hold, so it cancels nothing.
        continue;
    }
    // The three kinds share the allowed entry's layout up to the SID.
    const ACCESS_ALLOWED_ACE* allowed = static_cast<const ACCESS_ALLOWED_ACE*>(ace);
    PSID sid = const_cast<DWORD*>(&allowed->SidStart);
    entry.mask = allowed->Mask;
    entry.sid = SidText(sid);
    entry.account = AccountOf(sid);
    entry.inheritOnly = (header->AceFlags & INHERIT_ONLY_ACE) != 0;
    descriptor.entries.push_back(entry);
  }
}

}  // namespace

SecurityRead Win32FileSecurity::Read(const std::wstring& path) {
  SecurityRead read;
  DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    DWORD error = GetLastError();
    bool missing = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
    read.status = missing ? ReadStatus::Missing : ReadStatus::Failed;
    read.error = error;
    return read;
  }
  PSID owner = nullptr;
  PACL list = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  DWORD error = GetNamedSecurityInfoW(const_cast<wchar_t*>(path.c_str()), SE_FILE_OBJECT,
                                      OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
                                      &owner, nullptr, &list, nullptr, &descriptor);
  if (error != ERROR_SUCCESS) {
    read.status = ReadStatus::Failed;
    read.error = error;
    return read;
  }
  LocalMemory hold(descriptor);
  read.descriptor.folder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  if (owner != nullptr) {
    read.descriptor.ownerSid = SidText(owner);
    read.descriptor.ownerAccount = AccountOf(owner);
  } else {
    // No owner is no administrator either.
    read.descriptor.ownerSid = L"(no owner)";
  }
  // The call gives no list both for a NULL DACL and for none at all; both
  // let everyone in.
  read.descriptor.hasAccessList = list != nullptr;
  if (list != nullptr) AddEntries(list, read.descriptor);
  return read;
}

}  // namespace taskscheduler
