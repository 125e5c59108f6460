#include "sim/machine/power_cut.h"

#include <cstdlib>

#include "sim/machine/restarts.h"
#include "sim/machine/settings.h"
#include "sim/machine/write_cache.h"

namespace sim {

bool CountWrite() {
  std::string counted = GetSetting(kWriteCountSetting, "");
  if (!counted.empty()) {
    SetSetting(kWriteCountSetting, std::to_string(std::strtoll(counted.c_str(), nullptr, 10) + 1));
  }
  std::string left = GetSetting(kPowerLossSetting, "");
  if (left.empty()) return false;
  long writes = std::strtol(left.c_str(), nullptr, 10);
  if (writes > 1) {
    SetSetting(kPowerLossSetting, std::to_string(writes - 1));
    return false;
  }
  SetSetting(kPowerLossSetting, "");
  return true;
}

void LosePowerDuringWrite(const std::string& tornHostPath) {
  if (!tornHostPath.empty()) FlushCachedFile(tornHostPath);
  GoDown(Down::PowerLoss);
}

}  // namespace sim
