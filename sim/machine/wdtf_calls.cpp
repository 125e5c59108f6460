#include "sim/machine/wdtf_calls.h"

#include <cstdlib>
#include <sstream>

#include "sim/machine/directory.h"
#include "sim/machine/host_files.h"
#include "sim/machine/settings.h"

namespace sim {
namespace {

std::string WdtfCallsPath() { return Directory() + "/wdtf_calls.txt"; }

}  // namespace

std::vector<std::string> WdtfCalls() { return ReadHostLines(WdtfCallsPath()); }

void RecordWdtfCall(const std::string& call) { AppendHostLine(WdtfCallsPath(), call); }

int32_t InjectedWdtfFailure(const std::string& call) {
  std::istringstream setting(GetSetting(kWdtfFailSetting, ""));
  std::string name, code;
  if (!(setting >> name >> code) || name != call) return 0;
  return static_cast<int32_t>(std::strtoul(code.c_str(), nullptr, 0));
}

}  // namespace sim
