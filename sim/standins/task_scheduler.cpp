#include "sim/standins/task_scheduler.h"

#include <string>

#include "sim/machine/restarts.h"
#include "sim/machine/text_case.h"

namespace sim {

// "/ADD <program>" registers the program to start at logon (replacing an
// earlier one); "/remove" removes the registration, if any.
void RunTaskScheduler(const os::LaunchRequest& request) {
  std::wstring parameters = request.parameters != nullptr ? request.parameters : L"";
  const std::wstring add = L"/add ";
  if (LowerCaseAscii(parameters.substr(0, add.size())) == add) {
    SetLogonStart(parameters.substr(add.size()));
  } else if (LowerCaseAscii(parameters) == L"/remove") {
    RemoveLogonStart();
  }
}

}  // namespace sim
