#include "sim/standins/task_scheduler.h"

#include <string>

#include "sim/machine/programs.h"
#include "sim/machine/restarts.h"
#include "sim/machine/settings.h"
#include "sim/machine/text_case.h"

namespace sim {

// "/ADD <program>" registers the program to start at logon (replacing an
// earlier one); "/remove" removes the registration, if any. With the
// setting "program_folder_unsafe" at 1, /ADD refuses as the real one does
// for a folder others can change: exit code 3, nothing registered.
void RunTaskScheduler(const os::LaunchRequest& request) {
  std::wstring parameters = request.parameters != nullptr ? request.parameters : L"";
  const std::wstring add = L"/add ";
  if (LowerCaseAscii(parameters.substr(0, add.size())) == add) {
    if (GetSetting("program_folder_unsafe", "0") == "1") {
      EndStandIn(3);
      return;
    }
    SetLogonStart(parameters.substr(add.size()));
  } else if (LowerCaseAscii(parameters) == L"/remove") {
    RemoveLogonStart();
  }
}

}  // namespace sim
