#include "os/power_capabilities.h"

#include "os/win32/windows_api.h"

#include <powrprof.h>

namespace os {

static_assert(sizeof(SYSTEM_POWER_CAPABILITIES) == kPowerCapabilitiesSize,
              "the record the power manager fills");

int32_t ReadPowerCapabilities(uint8_t* record, uint32_t size) {
  return static_cast<int32_t>(
      CallNtPowerInformation(SystemPowerCapabilities, nullptr, 0, record, size));
}

}  // namespace os
