// The simulated platform's power capabilities: the record is all zero but
// for AoAc, which the "aoac" setting gives.
#include "os/power_capabilities.h"

#include <cstdlib>
#include <cstring>

#include "os/sim/machine.h"
#include "os/sim/power_platform.h"

namespace os {

int32_t ReadPowerCapabilities(uint8_t* record, uint32_t size) {
  constexpr int32_t kStatusBufferTooSmall = static_cast<int32_t>(0xC0000023);
  constexpr uint32_t kAoAcOffset = 20;
  int32_t status = static_cast<int32_t>(std::strtoul(
      sim::GetSetting(sim::kPowerInformationStatusSetting, "0").c_str(), nullptr, 0));
  if (status != 0) return status;
  if (size < kPowerCapabilitiesSize) return kStatusBufferTooSmall;
  std::memset(record, 0, kPowerCapabilitiesSize);
  record[kAoAcOffset] = sim::GetSetting(sim::kAoAcSetting, "1") == "0" ? 0 : 1;
  return 0;
}

}  // namespace os
