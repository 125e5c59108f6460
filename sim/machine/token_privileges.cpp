#include "sim/machine/token_privileges.h"

#include <sstream>

#include "os/errors.h"
#include "sim/machine/settings.h"
#include "sim/machine/utf8.h"

namespace sim {
namespace {

// The privileges a token can name on this machine.
const char* const kKnownPrivileges[] = {
    "SeShutdownPrivilege",   "SeRemoteShutdownPrivilege", "SeDebugPrivilege",
    "SeSystemtimePrivilege", "SeBackupPrivilege",         "SeRestorePrivilege",
};

bool ListContains(const std::string& list, const std::string& name) {
  std::stringstream items(list);
  std::string item;
  while (std::getline(items, item, ',')) {
    if (item == name) return true;
  }
  return false;
}

}  // namespace

os::PrivilegeResult EnablePrivilege(const std::wstring& name) {
  std::string narrow = Utf8(name);
  bool known = false;
  for (const char* privilege : kKnownPrivileges) known = known || narrow == privilege;
  if (!known) return {os::PrivilegeStep::Lookup, os::kErrorNoSuchPrivilege};
  if (GetSetting("token", "") == "unopenable") {
    return {os::PrivilegeStep::Adjust, os::kErrorAccessDenied};
  }
  if (!ListContains(GetSetting("token_privileges", "SeShutdownPrivilege"), narrow)) {
    return {os::PrivilegeStep::NotAllAssigned, os::kErrorNotAllAssigned};
  }
  return {os::PrivilegeStep::Enabled, 0};
}

}  // namespace sim
