// The records exchanged with the battery class driver, in the published
// little-endian layouts, and what the tool reads from them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr uint32_t kIoctlBatteryQueryTag = 0x294040;
constexpr uint32_t kIoctlBatteryQueryInformation = 0x294044;
constexpr uint32_t kIoctlBatteryQueryStatus = 0x29404C;

constexpr size_t kBatteryTagInputSize = 4;         // the wait time
constexpr size_t kBatteryQueryInformationSize = 12;  // BATTERY_QUERY_INFORMATION
constexpr size_t kBatteryInformationSize = 36;     // BATTERY_INFORMATION
constexpr size_t kBatteryWaitStatusSize = 20;      // BATTERY_WAIT_STATUS
constexpr size_t kBatteryStatusSize = 16;          // BATTERY_STATUS

// BATTERY_INFORMATION Capabilities.
constexpr uint32_t kBatterySystemBattery = 0x80000000;
constexpr uint32_t kBatteryIsShortTerm = 0x20000000;

// BATTERY_STATUS PowerState.
constexpr uint32_t kBatteryPowerOnLine = 0x1;
constexpr uint32_t kBatteryDischarging = 0x2;
constexpr uint32_t kBatteryCharging = 0x4;
constexpr uint32_t kBatteryCritical = 0x8;

// The fields of BATTERY_INFORMATION the tool uses (capacities in mWh).
struct BatteryInformation {
  uint32_t capabilities = 0;         // offset 0
  uint32_t fullChargedCapacity = 0;  // offset 16
};

// The fields of BATTERY_STATUS the tool uses.
struct BatteryStatus {
  uint32_t powerState = 0;  // offset 0
  uint32_t capacity = 0;    // offset 4, remaining mWh
};

// BATTERY_QUERY_INFORMATION for BatteryInformation (level 0), AtRate 0.
std::vector<uint8_t> BuildBatteryInformationQuery(uint32_t tag);
// BATTERY_WAIT_STATUS with the tag and every other field 0.
std::vector<uint8_t> BuildBatteryWaitStatus(uint32_t tag);

BatteryInformation ParseBatteryInformation(const uint8_t* record);
BatteryStatus ParseBatteryStatus(const uint8_t* record);

// The charge state shown: the first of charging, critical, discharging and
// on line that PowerState holds.
enum class ChargeState { Charging, Critical, Discharging, Charged, Unknown };
ChargeState ChargeStateOf(uint32_t powerState);
// What follows "Battery status: ", line end included.
const char* ChargeStateText(ChargeState state);
