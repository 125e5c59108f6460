#include "sleep/battery_records.h"

#include "os/little_endian.h"

namespace {

std::vector<uint8_t> TagFirst(uint32_t tag, size_t size) {
  std::vector<uint8_t> record(size, 0);
  PutLittleEndian32(record.data(), tag);
  return record;
}

}  // namespace

std::vector<uint8_t> BuildBatteryInformationQuery(uint32_t tag) {
  // InformationLevel BatteryInformation and AtRate are both 0.
  return TagFirst(tag, kBatteryQueryInformationSize);
}

std::vector<uint8_t> BuildBatteryWaitStatus(uint32_t tag) {
  return TagFirst(tag, kBatteryWaitStatusSize);
}

BatteryInformation ParseBatteryInformation(const uint8_t* record) {
  BatteryInformation information;
  information.capabilities = GetLittleEndian32(record);
  information.fullChargedCapacity = GetLittleEndian32(record + 16);
  return information;
}

BatteryStatus ParseBatteryStatus(const uint8_t* record) {
  BatteryStatus status;
  status.powerState = GetLittleEndian32(record);
  status.capacity = GetLittleEndian32(record + 4);
  return status;
}

ChargeState ChargeStateOf(uint32_t powerState) {
  if (powerState & kBatteryCharging) return ChargeState::Charging;
  if (powerState & kBatteryCritical) return ChargeState::Critical;
  if (powerState & kBatteryDischarging) return ChargeState::Discharging;
  if (powerState & kBatteryPowerOnLine) return ChargeState::Charged;
  return ChargeState::Unknown;
}

const char* ChargeStateText(ChargeState state) {
  switch (state) {
    case ChargeState::Charging:
      return "charging\n";
    case ChargeState::Critical:
      return "critical\n";
    case ChargeState::Discharging:
      return "discharging\n";
    case ChargeState::Charged:
      return "charged\n";
    case ChargeState::Unknown:
      break;
  }
  return "unknown\n";
}
