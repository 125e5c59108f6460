#include "taskscheduler/access_check.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/narrow.h"
#include "taskscheduler/fake_file_security.h"

namespace taskscheduler {
namespace {

using namespace testing_descriptors;

// "SID 0xRIGHTS" per finding, "owner" added for the owner, in order.
std::vector<std::string> Summary(const std::vector<Finding>& findings) {
  std::vector<std::string> lines;
  for (const Finding& finding : findings) {
    char rights[16];
    std::snprintf(rights, sizeof rights, "0x%X", static_cast<unsigned>(finding.rights));
    lines.push_back(Narrow(finding.sid) + " " + rights + (finding.owner ? " owner" : ""));
  }
  return lines;
}

// Rights in the table: 0x10116 is what Modify lets change (data, append,
// extended attributes, attributes, delete); 0xD0116 every write-like right
// of a file, 0xD0156 of a folder (with deleting its contents).
const wchar_t kGuests[] = L"S-1-5-32-546";

TEST(FindUnsafeAccess, NamesEveryUntrustedAccountThatCouldChangeIt) {
  const struct {
    const char* description;
    FileDescriptor descriptor;
    std::vector<std::string> expected;
  } kCases[] = {
      {"a Program Files folder: only TrustedInstaller, SYSTEM and "
       "Administrators write",
       ProgramFilesFolder(),
       {}},
      {"a file in Program Files", ProgramFilesFile(), {}},
      {"a file only Users can read and run",
       File(kSystemSid, {Allow(kSystemSid, kFullControl), Allow(kUsers, kReadExecute)}),
       {}},
      {"owned by TrustedInstaller",
       File(kTrustedInstallerSid, {Allow(kTrustedInstallerSid, kFullControl)}),
       {}},
      {"a C:\\ subfolder: Authenticated Users modify, on the folder and by "
       "inheritance",
       DriveRootSubfolder(),
       {"S-1-5-11 0x10116"}},
      {"a file in a C:\\ subfolder", DriveRootSubfolderFile(), {"S-1-5-11 0x10116"}},
      {"a NULL DACL lets everyone do everything",
       FileDescriptor{false, kAdministratorsSid, L"", false, {}},
       {"S-1-1-0 0xD0116"}},
      {"a NULL DACL on a folder also lets everyone empty it",
       FileDescriptor{true, kAdministratorsSid, L"", false, {}},
       {"S-1-1-0 0xD0156"}},
      {"an empty DACL lets no one in", File(kAdministratorsSid, {}), {}},
      {"an untrusted owner can rewrite the list, however tight",
       File(kTester, {Allow(kSystemSid, kFullControl), Allow(kAdministratorsSid, kFullControl)}),
       {"S-1-5-21-1004336348-1177238915-682003330-1001 0x0 owner"}},
      {"an untrusted owner with a grant of its own, once",
       File(kTester, {Allow(kTester, kFullControl), Allow(kAdministratorsSid, kFullControl)}),
       {"S-1-5-21-1004336348-1177238915-682003330-1001 0xD0116 owner"}},
      {"a deny for Guests does not cancel the allow for Users",
       File(kAdministratorsSid, {Deny(kGuests, kGenericWrite), Allow(kUsers, kModify)}),
       {"S-1-5-32-545 0x10116"}},
      {"a deny of GENERIC_WRITE before an allow of the same SID leaves only "
       "delete",
       File(kAdministratorsSid, {Deny(kUsers, kGenericWrite), Allow(kUsers, kModify)}),
       {"S-1-5-32-545 0x10000"}},
      {"a deny after the allow comes too late",
       File(kAdministratorsSid, {Allow(kUsers, kModify), Deny(kUsers, kModify)}),
       {"S-1-5-32-545 0x10116"}},
      {"a deny for Everyone stops every account",
       File(kAdministratorsSid, {Deny(kEveryoneSid, kModify), Allow(kUsers, kModify)}),
       {}},
      {"CREATOR OWNER under an administrator owner",
       Folder(kAdministratorsSid, {AllowInside(kCreatorOwnerSid, kGenericAll)}),
       {}},
      {"CREATOR OWNER under an untrusted owner is that owner's right",
       Folder(kTester, {AllowInside(kCreatorOwnerSid, kGenericAll)}),
       {"S-1-5-21-1004336348-1177238915-682003330-1001 0xD0156 owner"}},
      {"an inherit-only grant does not reach a file itself",
       File(kAdministratorsSid, {AllowInside(kUsers, kGenericAll)}),
       {}},
      {"an inherit-only grant of a folder reaches every file planted in it",
       Folder(kAdministratorsSid,
              {Allow(kUsers, kReadExecute), AllowInside(kUsers, kGenericWrite)}),
       {"S-1-5-32-545 0x116"}},
      {"deleting the contents means nothing on a file",
       File(kAdministratorsSid, {Allow(kUsers, 0x40 | kReadExecute)}),
       {}},
      {"deleting the contents of a folder",
       Folder(kAdministratorsSid, {Allow(kUsers, 0x40 | kReadExecute)}),
       {"S-1-5-32-545 0x40"}},
      {"changing the permissions alone is enough",
       File(kAdministratorsSid, {Allow(kUsers, 0x40000 | kReadExecute)}),
       {"S-1-5-32-545 0x40000"}},
      {"taking ownership alone is enough",
       File(kAdministratorsSid, {Allow(kUsers, 0x80000)}),
       {"S-1-5-32-545 0x80000"}},
      {"GENERIC_ALL",
       File(kAdministratorsSid, {Allow(kUsers, kGenericAll)}),
       {"S-1-5-32-545 0xD0116"}},
      {"MAXIMUM_ALLOWED",
       File(kAdministratorsSid, {Allow(kUsers, 0x02000000)}),
       {"S-1-5-32-545 0xD0116"}},
      {"the grants of one account add up, once",
       File(kAdministratorsSid,
            {Allow(kUsers, 0x2), Allow(kAuthenticatedUsers, 0x4), Allow(kUsers, 0x10000)}),
       {"S-1-5-32-545 0x10002", "S-1-5-11 0x4"}},
      {"Wine's answer for a folder on its drive C",
       WineDefault(true),
       {"S-1-5-21-0-0-0-1000 0xD0156 owner"}},
      {"Wine's answer for a file", WineDefault(false), {"S-1-5-21-0-0-0-1000 0xD0116 owner"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.description);
    EXPECT_EQ(Summary(FindUnsafeAccess(c.descriptor)), c.expected);
  }
}

TEST(FindUnsafeAccess, KeepsTheAccountNameForTheMessage) {
  std::vector<Finding> findings = FindUnsafeAccess(DriveRootSubfolder());
  ASSERT_EQ(findings.size(), 1u);
  EXPECT_EQ(findings[0].account, L"NT AUTHORITY\\Authenticated Users");
  FileDescriptor nullList{false, kAdministratorsSid, L"", false, {}};
  EXPECT_EQ(FindUnsafeAccess(nullList).at(0).account, L"Everyone");
}

TEST(DescribeRights, NamesWhatTheRightsAllow) {
  EXPECT_EQ(DescribeRights(0x10116, false),
            L"write, append, delete, write attributes, write extended attributes");
  EXPECT_EQ(DescribeRights(0x46, true), L"create files, create folders, delete its contents");
  EXPECT_EQ(DescribeRights(0xC0000, true), L"change permissions, take ownership");
}

}  // namespace
}  // namespace taskscheduler
