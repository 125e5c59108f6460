// Placeholders until the device list check is built: no list, no check.
#include "devices/device_lists.h"

bool EnsureReferenceList() { return false; }
bool WriteCheckedDeviceList() { return false; }
bool CheckDeviceList() { return false; }
bool ReportAbnormalDevices() { return false; }
