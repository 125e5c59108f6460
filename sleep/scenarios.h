// The sleep scenarios and what the driver asks of them.
#pragma once

#include <cstdint>

#include "core/test_config.h"

void RunConnectedStandbyTest(const TestConfig& config, uint32_t startTick);
void RunHibernateTest(const TestConfig& config, uint32_t startTick);

// 1 when connected standby is supported and enabled.
int32_t CheckConnectedStandby();
// 1 when WDTF is installed and registered, at once or after installing it.
int32_t EnsureWdtfInstalled();

// ETL trace around a connected standby.
bool StartTrace();
bool EndTrace();

// Battery status and the summary of a connected-standby run.
int32_t PrintBatteryStatus();
void ReadBatteryCapacity(uint32_t* remaining, uint32_t* fullCharge);
void PrintRunSummary(uint32_t remainingBefore, uint32_t remainingAfter, uint32_t fullCharge,
                     int32_t seconds);
