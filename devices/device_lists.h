// The device list check as the driver and the scenarios use it: a reference
// list (OriList.txt) taken at the start, a check list (ChkList.txt) after
// every transition, and their comparison.
#pragma once

#include <cstdint>

// True when a reference list is in place for the test.
bool EnsureReferenceList();
// True when ChkList.txt was written.
bool WriteCheckedDeviceList();
// True when the device list is unchanged.
bool CheckDeviceList();
// True when no device of the reference list is in an abnormal state.
bool ReportAbnormalDevices();
