// The simulated machine's shell: a 64-bit machine's folder of 32-bit programs.
#include "os/shell.h"

#include "os/clock.h"

namespace os {

std::wstring ProgramFilesDirectory() { return L"C:\\Program Files (x86)"; }

// The simulated speaker is silent, but the beep takes its time.
void Beep(uint32_t, uint32_t milliseconds) { SleepMs(milliseconds); }

}  // namespace os
