// The comparison of the check list with the reference list.
#pragma once

// True when the device list is unchanged.
bool CheckDeviceList();
