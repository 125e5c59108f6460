// The report of the reference list's devices that are not working.
#pragma once

// True when no device of the reference list is in an abnormal state.
bool ReportAbnormalDevices();
