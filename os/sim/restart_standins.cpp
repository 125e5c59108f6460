// shutdown.exe and TaskScheduler.exe on the simulated machine. Their starts
// are recorded in launches.txt like every start; what they do to the
// machine is kept in its directory (see restarts.h).
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "os/sim/internal.h"
#include "os/sim/machine.h"
#include "os/sim/restarts.h"

namespace sim {
namespace {

std::wstring Parameters(const os::LaunchRequest& request) {
  return request.parameters != nullptr ? request.parameters : L"";
}

std::wstring Lower(std::wstring text) {
  for (wchar_t& c : text) {
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
  }
  return text;
}

// "/r" restarts, "/s" powers off (also with "/hybrid" or "/f"), "/h"
// hibernates; "/t N" delays a restart or power-off by N seconds, 30 when not
// given. Without an action shutdown.exe only shows its usage.
void RunShutdown(const os::LaunchRequest& request) {
  std::wistringstream words(Lower(Parameters(request)));
  std::wstring word;
  Down action = Down::No;
  bool hibernate = false;
  uint64_t delaySeconds = 30;
  while (words >> word) {
    if (word.size() < 2 || (word[0] != L'/' && word[0] != L'-')) continue;
    std::wstring option = word.substr(1);
    if (option == L"r") action = Down::Restart;
    if (option == L"s") action = Down::PowerOff;
    if (option == L"h") hibernate = true;
    if (option == L"t" && words >> word) delaySeconds = std::wcstoull(word.c_str(), nullptr, 10);
  }
  if (hibernate) {
    // Like the power API's hibernation, it lasts "hibernation_seconds".
    AdvanceMs(std::strtoull(GetSetting("hibernation_seconds", "60").c_str(), nullptr, 10) * 1000);
    return;
  }
  if (action != Down::No) GoDownAfter(action, delaySeconds * 1000);
}

// "/ADD <program>" registers the program to start at logon (replacing an
// earlier one); "/remove" removes the registration, if any.
void RunTaskScheduler(const os::LaunchRequest& request) {
  std::wstring parameters = Parameters(request);
  const std::wstring add = L"/add ";
  if (Lower(parameters.substr(0, add.size())) == add) {
    WriteHostFileAtomically(Directory() + "/logon_start", Utf8(parameters.substr(add.size())));
  } else if (Lower(parameters) == L"/remove") {
    std::remove((Directory() + "/logon_start").c_str());
  }
}

}  // namespace

void RegisterRestartStandIns() {
  RegisterStandIn(L"shutdown.exe", RunShutdown);
  RegisterStandIn(L"TaskScheduler.exe", RunTaskScheduler);
}

}  // namespace sim
