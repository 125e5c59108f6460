// Descriptors as Windows 8 gives them to the usual places, and a file
// system of such descriptors for the tests of /ADD.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "taskscheduler/access_check.h"
#include "taskscheduler/file_security.h"

namespace taskscheduler {
namespace testing_descriptors {

constexpr uint32_t kFullControl = 0x1F01FF;
constexpr uint32_t kModify = 0x1301BF;
constexpr uint32_t kReadExecute = 0x1200A9;
constexpr uint32_t kGenericAll = 0x10000000;
constexpr uint32_t kGenericWrite = 0x40000000;
constexpr uint32_t kGenericReadExecute = 0xA0000000;
constexpr uint32_t kGenericModify = 0xE0010000;  // read, write, execute, delete

const wchar_t kUsers[] = L"S-1-5-32-545";
const wchar_t kAuthenticatedUsers[] = L"S-1-5-11";
const wchar_t kAppPackages[] = L"S-1-15-2-1";
const wchar_t kTester[] = L"S-1-5-21-1004336348-1177238915-682003330-1001";

inline AccessEntry Allow(const wchar_t* sid, uint32_t mask, const wchar_t* account = L"") {
  return AccessEntry{true, mask, sid, account, false};
}
inline AccessEntry AllowInside(const wchar_t* sid, uint32_t mask, const wchar_t* account = L"") {
  return AccessEntry{true, mask, sid, account, true};
}
inline AccessEntry Deny(const wchar_t* sid, uint32_t mask) {
  return AccessEntry{false, mask, sid, L"", false};
}

inline FileDescriptor Folder(const wchar_t* owner, std::vector<AccessEntry> entries) {
  return FileDescriptor{true, owner, L"", true, entries};
}
inline FileDescriptor File(const wchar_t* owner, std::vector<AccessEntry> entries) {
  return FileDescriptor{false, owner, L"", true, entries};
}

// C:\Program Files (x86)\Vireo made by an administrator: only
// TrustedInstaller, SYSTEM and Administrators may write; Users read and run.
inline FileDescriptor ProgramFilesFolder() {
  return Folder(
      kAdministratorsSid,
      {Allow(kTrustedInstallerSid, kFullControl), AllowInside(kTrustedInstallerSid, kGenericAll),
       Allow(kSystemSid, kModify), AllowInside(kSystemSid, kGenericAll),
       Allow(kAdministratorsSid, kModify), AllowInside(kAdministratorsSid, kGenericAll),
       Allow(kUsers, kReadExecute), AllowInside(kUsers, kGenericReadExecute),
       AllowInside(kCreatorOwnerSid, kGenericAll), Allow(kAppPackages, kReadExecute),
       AllowInside(kAppPackages, kGenericReadExecute)});
}

inline FileDescriptor ProgramFilesFile() {
  return File(kAdministratorsSid,
              {Allow(kSystemSid, kFullControl), Allow(kAdministratorsSid, kFullControl),
               Allow(kUsers, kReadExecute), Allow(kAppPackages, kReadExecute)});
}

// C:\Vireo made by an administrator: what C:\ hands down lets every
// signed-in user change the folder and all that is put in it.
inline FileDescriptor DriveRootSubfolder() {
  return Folder(
      kAdministratorsSid,
      {Allow(kAdministratorsSid, kFullControl), AllowInside(kAdministratorsSid, kGenericAll),
       Allow(kSystemSid, kFullControl), AllowInside(kSystemSid, kGenericAll),
       Allow(kUsers, kReadExecute), AllowInside(kUsers, kGenericReadExecute),
       Allow(kAuthenticatedUsers, kModify, L"NT AUTHORITY\\Authenticated Users"),
       AllowInside(kAuthenticatedUsers, kGenericModify, L"NT AUTHORITY\\Authenticated Users"),
       AllowInside(kCreatorOwnerSid, kGenericAll)});
}

inline FileDescriptor DriveRootSubfolderFile() {
  return File(kAdministratorsSid,
              {Allow(kAdministratorsSid, kFullControl), Allow(kSystemSid, kFullControl),
               Allow(kUsers, kReadExecute),
               Allow(kAuthenticatedUsers, kModify, L"NT AUTHORITY\\Authenticated Users")});
}

// What Wine 8 answers for any file or folder on its drive_c: the Unix
// owner as the Wine user, who owns it and may do anything; Everyone reads.
inline FileDescriptor WineDefault(bool folder) {
  const wchar_t kWineUser[] = L"S-1-5-21-0-0-0-1000";
  FileDescriptor descriptor{
      folder,
      kWineUser,
      L"VM\\root",
      true,
      {Allow(kSystemSid, kFullControl), Allow(kWineUser, kFullControl, L"VM\\root"),
       Allow(kEveryoneSid, kReadExecute, L"Everyone")}};
  return descriptor;
}

}  // namespace testing_descriptors

// Paths it has no entry for are missing; every read is recorded.
class FakeFileSecurity : public FileSecurity {
 public:
  SecurityRead Read(const std::wstring& path) override {
    reads.push_back(path);
    auto found = paths.find(path);
    if (found != paths.end()) return found->second;
    SecurityRead missing;
    missing.status = ReadStatus::Missing;
    missing.error = 2;
    return missing;
  }

  void Put(const std::wstring& path, const FileDescriptor& descriptor) {
    SecurityRead read;
    read.descriptor = descriptor;
    paths[path] = read;
  }

  void Unreadable(const std::wstring& path, uint32_t error) {
    SecurityRead read;
    read.status = ReadStatus::Failed;
    read.error = error;
    paths[path] = read;
  }

  std::map<std::wstring, SecurityRead> paths;
  std::vector<std::wstring> reads;
};

}  // namespace taskscheduler
