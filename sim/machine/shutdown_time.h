// The system's record of its last clean shutdown: "ShutdownTime" under
// HKLM\SYSTEM\CurrentControlSet\Control\Windows, the FILETIME of the moment
// the machine went down cleanly. A power loss leaves the last one standing.
#pragma once

namespace sim {

void RecordCleanShutdown();

}  // namespace sim
