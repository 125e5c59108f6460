#include "core/launch.h"

#include "os/process.h"

int32_t LaunchAndWait(const wchar_t* directory, const wchar_t* program,
                      const wchar_t* parameters, int32_t show, uint32_t* exitCode) {
  os::LaunchRequest request{directory, program, parameters, show == 1};
  return os::StartAndWait(request, exitCode) ? 1 : 0;
}

int32_t QueryIsWow64() { return os::IsWow64Process(); }
