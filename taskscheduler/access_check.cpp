#include "taskscheduler/access_check.h"

namespace taskscheduler {

const wchar_t kSystemSid[] = L"S-1-5-18";
const wchar_t kAdministratorsSid[] = L"S-1-5-32-544";
const wchar_t kTrustedInstallerSid[] =
    L"S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464";
const wchar_t kCreatorOwnerSid[] = L"S-1-3-0";
const wchar_t kEveryoneSid[] = L"S-1-1-0";

namespace {

constexpr uint32_t kWriteData = 0x2;   // on a folder: create files
constexpr uint32_t kAppendData = 0x4;  // on a folder: create folders
constexpr uint32_t kWriteEa = 0x10;
constexpr uint32_t kDeleteChild = 0x40;  // on a folder: delete what it holds
constexpr uint32_t kWriteAttributes = 0x100;
constexpr uint32_t kDelete = 0x10000;
constexpr uint32_t kWriteDac = 0x40000;
constexpr uint32_t kWriteOwner = 0x80000;
constexpr uint32_t kMaximumAllowed = 0x02000000;
constexpr uint32_t kGenericAll = 0x10000000;
constexpr uint32_t kGenericExecute = 0x20000000;
constexpr uint32_t kGenericWrite = 0x40000000;
constexpr uint32_t kGenericRead = 0x80000000;

constexpr uint32_t kFileAllAccess = 0x1F01FF;
constexpr uint32_t kFileGenericWrite = 0x120116;
constexpr uint32_t kFileGenericRead = 0x120089;
constexpr uint32_t kFileGenericExecute = 0x1200A0;

// FILE_DELETE_CHILD on a file means nothing.
uint32_t WriteRights(bool folder) {
  uint32_t rights =
      kWriteData | kAppendData | kWriteEa | kWriteAttributes | kDelete | kWriteDac | kWriteOwner;
  return folder ? rights | kDeleteChild : rights;
}

// Generic rights as the file system maps them, so that a deny of
// GENERIC_WRITE cancels an allow of FILE_WRITE_DATA and the other way round.
uint32_t SpecificRights(uint32_t mask) {
  uint32_t rights = mask & 0x01FFFFFF;
  if ((mask & (kGenericAll | kMaximumAllowed)) != 0) rights |= kFileAllAccess;
  if ((mask & kGenericWrite) != 0) rights |= kFileGenericWrite;
  if ((mask & kGenericRead) != 0) rights |= kFileGenericRead;
  if ((mask & kGenericExecute) != 0) rights |= kFileGenericExecute;
  return rights;
}

bool Trusted(const std::wstring& sid) {
  return sid == kSystemSid || sid == kAdministratorsSid || sid == kTrustedInstallerSid;
}

// Every token holds Everyone, so its deny entries stop every account.
bool DenyReaches(const AccessEntry& deny, const AccessEntry& allow) {
  return !deny.allow && deny.inheritOnly == allow.inheritOnly &&
         (deny.sid == allow.sid || deny.sid == kEveryoneSid);
}

void Add(std::vector<Finding>& findings, const Finding& finding) {
  for (Finding& known : findings) {
    if (known.sid == finding.sid) {
      known.rights |= finding.rights;
      known.owner = known.owner || finding.owner;
      return;
    }
  }
  findings.push_back(finding);
}

}  // namespace

std::vector<Finding> FindUnsafeAccess(const FileDescriptor& descriptor) {
  std::vector<Finding> findings;
  const uint32_t writeRights = WriteRights(descriptor.folder);
  // The owner may always rewrite the access list, whatever the list says.
  const bool ownerTrusted = Trusted(descriptor.ownerSid);
  if (!ownerTrusted) {
    Add(findings, Finding{descriptor.ownerSid, descriptor.ownerAccount, 0, true});
  }
  if (!descriptor.hasAccessList) {
    Add(findings, Finding{kEveryoneSid, L"Everyone", writeRights, false});
    return findings;
  }

  const std::vector<AccessEntry>& entries = descriptor.entries;
  for (size_t i = 0; i < entries.size(); ++i) {
    const AccessEntry& entry = entries[i];
    if (!entry.allow) continue;
    // An inherit-only entry of a file reaches nothing; one of a folder
    // reaches every file planted in it.
    if (entry.inheritOnly && !descriptor.folder) continue;
    if (Trusted(entry.sid)) continue;
    uint32_t rights = SpecificRights(entry.mask) & writeRights;
    // The system takes the entries in order: a deny before an allow wins.
    for (size_t j = 0; j < i; ++j) {
      if (DenyReaches(entries[j], entry)) rights &= ~SpecificRights(entries[j].mask);
    }
    if (rights == 0) continue;
    if (entry.sid == kCreatorOwnerSid) {
      // Stands for whoever owns what is created: harmless under a trusted
      // owner, and one more right of an untrusted one.
      if (ownerTrusted) continue;
      Add(findings, Finding{descriptor.ownerSid, descriptor.ownerAccount, rights, true});
      continue;
    }
    Add(findings, Finding{entry.sid, entry.account, rights, false});
  }
  return findings;
}

std::wstring DescribeRights(uint32_t rights, bool folder) {
  const struct {
    uint32_t right;
    const wchar_t* onFile;
    const wchar_t* onFolder;
  } kNames[] = {
      {kWriteData, L"write", L"create files"},
      {kAppendData, L"append", L"create folders"},
      {kDeleteChild, L"delete its contents", L"delete its contents"},
      {kDelete, L"delete", L"delete"},
      {kWriteDac, L"change permissions", L"change permissions"},
      {kWriteOwner, L"take ownership", L"take ownership"},
      {kWriteAttributes, L"write attributes", L"write attributes"},
      {kWriteEa, L"write extended attributes", L"write extended attributes"},
  };
  std::wstring text;
  for (const auto& name : kNames) {
    if ((rights & name.right) == 0) continue;
    if (!text.empty()) text += L", ";
    text += folder ? name.onFolder : name.onFile;
  }
  return text;
}

}  // namespace taskscheduler
