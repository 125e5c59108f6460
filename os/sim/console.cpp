// The console of the simulated machine.
#include "os/console.h"

#include <cstdint>

#include "sim/machine/console.h"

namespace os {

ConsoleHandle StdOutHandle() { return reinterpret_cast<ConsoleHandle>(static_cast<intptr_t>(1)); }

void WriteStdOut(const std::string& text) { sim::ShowOnConsole(text); }

void SetTextAttribute(ConsoleHandle, uint16_t attribute) { sim::ShowTextAttribute(attribute); }

int ReadStdInChar() { return sim::ReadKey(); }

bool AddConsoleCtrlHandler(ConsoleCtrlFunction handler) {
  sim::SetConsoleCtrlHandler(handler);
  return true;
}

}  // namespace os
