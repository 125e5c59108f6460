// WDTF, the second way into connected standby, and its installation.
#pragma once

#include <cstdint>

// 1 when the WDTF product key opens; prints its product values.
int32_t CheckWdtfInstalled();
// 1 when all six WDTF class keys open.
int32_t CheckWdtfRegistered();

// One connected standby of the given seconds through WDTF's system action;
// returns the HRESULT of the last COM step it performed.
int32_t SleepWithWdtf(int32_t seconds);

// 1 when WDTF is installed and registered, at once or after installing it.
int32_t EnsureWdtfInstalled();
