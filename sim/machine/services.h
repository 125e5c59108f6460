// The simulated service control manager: one small text file per service
// under services/ in the machine directory (key=value lines: name, display,
// type, start, error, binary, state), so that a person can look at them and
// a later process finds them. Kernel drivers start only when their binary
// file is there and fits the machine. Every call made to the service manager
// is written to service_calls.txt.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "os/services.h"

namespace sim {

struct SimService {
  std::wstring name;
  std::wstring displayName;
  uint32_t serviceType = 1;
  uint32_t startType = 3;
  uint32_t errorControl = 1;
  std::wstring binaryPath;
  bool running = false;
};
bool FindService(const std::wstring& name, SimService* service);
// Adds or replaces a service as it is; a running MemDriver brings its
// device.
void PutService(const SimService& service);

// Every call made to the service manager, oldest first, for example
// "CreateService MemDriver" or "ControlService MemDriver stop".
std::vector<std::string> ServiceCalls();
void ClearServiceCalls();
void RecordServiceCall(const std::string& call);

// The service manager's operations on the machine: 0 or a Win32 error.
long CreateService(const os::ServiceSettings& settings);
long StartService(const std::wstring& name);
long StopService(const std::wstring& name);
// A running driver stays loaded until it stops; the simulator unloads it
// with its entry.
long DeleteService(const std::wstring& name);

// True while a "MemDriver" service that loads MemDriver.sys or
// MemDriverx64.sys runs: only then is "\\.\MemDriver" there.
bool MemDriverRunning();

}  // namespace sim
