#include "sleep/battery.h"

#include <string>
#include <vector>

#include "core/log.h"
#include "os/device_classes.h"
#include "os/device_io.h"
#include "os/little_endian.h"

namespace {

constexpr uint32_t kMostBatteries = 100;

bool QueryControl(const os::Device& device, uint32_t code, const std::vector<uint8_t>& input,
                  std::vector<uint8_t>* output) {
  uint32_t returned = 0;
  return os::DeviceIoControl(device, code, input.data(), static_cast<uint32_t>(input.size()),
                             output->data(), static_cast<uint32_t>(output->size()), &returned);
}

// The flags this one battery changes.
void QueryOneBattery(const std::wstring& path, uint32_t* flags, BatteryStatus* status,
                     BatteryInformation* information) {
  os::Device device = os::OpenDevice(path);
  // The wait time 0 asks for the tag at once.
  std::vector<uint8_t> tagBytes(sizeof(uint32_t), 0);
  if (!QueryControl(device, kIoctlBatteryQueryTag, std::vector<uint8_t>(kBatteryTagInputSize, 0),
                    &tagBytes)) {
    return;
  }
  uint32_t tag = GetLittleEndian32(tagBytes.data());
  if (tag == 0) return;
  std::vector<uint8_t> informationBytes(kBatteryInformationSize, 0);
  if (!QueryControl(device, kIoctlBatteryQueryInformation, BuildBatteryInformationQuery(tag),
                    &informationBytes)) {
    return;
  }
  *information = ParseBatteryInformation(informationBytes.data());
  if (!(information->capabilities & kBatterySystemBattery)) return;
  if (!(information->capabilities & kBatteryIsShortTerm)) *flags |= kHasBattery;
  std::vector<uint8_t> statusBytes(kBatteryStatusSize, 0);
  if (QueryControl(device, kIoctlBatteryQueryStatus, BuildBatteryWaitStatus(tag), &statusBytes)) {
    *status = ParseBatteryStatus(statusBytes.data());
    if (status->powerState & kBatteryPowerOnLine) *flags &= ~kOnBattery;
  }
}

}  // namespace

uint32_t QueryBatteryState(BatteryStatus* status, BatteryInformation* information) {
  uint32_t flags = kOnBattery;
  os::BatteryInterfaceSet batteries = os::OpenBatteryInterfaces();
  if (batteries.IsOpen()) {
    for (uint32_t index = 0; index < kMostBatteries; ++index) {
      std::wstring path;
      os::InterfaceLookup lookup = batteries.PathAt(index, &path);
      if (lookup == os::InterfaceLookup::NoMoreItems) break;
      if (lookup == os::InterfaceLookup::Found) QueryOneBattery(path, &flags, status, information);
    }
  }
  // Without a battery the machine runs on external power.
  if (!(flags & kHasBattery)) flags &= ~kOnBattery;
  return flags;
}

void ReadBatteryCapacity(uint32_t* remaining, uint32_t* fullCharge) {
  BatteryStatus status;
  BatteryInformation information;
  QueryBatteryState(&status, &information);
  *remaining = status.capacity;
  *fullCharge = information.fullChargedCapacity;
}

std::optional<BatteryLevel> ReadBatteryLevel() {
  BatteryStatus status;
  BatteryInformation information;
  if (!(QueryBatteryState(&status, &information) & kHasBattery)) return std::nullopt;
  return BatteryLevel{status.capacity, information.fullChargedCapacity};
}

int32_t PrintBatteryStatus() {
  BatteryStatus status;
  BatteryInformation information;
  if (!(QueryBatteryState(&status, &information) & kHasBattery)) {
    LogRed("No battery present.\n");
    return 0;
  }
  ChargeState state = ChargeStateOf(status.powerState);
  LogLine("Battery status: ");
  LogLine("%s", ChargeStateText(state));
  return state == ChargeState::Discharging ? 1 : 0;
}
