// The state of the machine's batteries, from the battery class driver.
#pragma once

#include <cstdint>
#include <optional>

#include "sleep/battery_records.h"

// QueryBatteryState's flags.
constexpr uint32_t kHasBattery = 0x1;  // a system battery that is not a UPS
constexpr uint32_t kOnBattery = 0x2;   // no battery reported external power

// Walks the present batteries (at most 100). The records receive the
// answers of the last battery that gave them and stay as they were when no
// battery answers.
uint32_t QueryBatteryState(BatteryStatus* status, BatteryInformation* information);

// The first battery's charge, for the results of a cycle; none without a
// battery.
struct BatteryLevel {
  uint32_t remainingMwh;
  uint32_t fullMwh;
};
std::optional<BatteryLevel> ReadBatteryLevel();

// Battery status as the run shows it before the first cycle.
int32_t PrintBatteryStatus();
void ReadBatteryCapacity(uint32_t* remaining, uint32_t* fullCharge);
