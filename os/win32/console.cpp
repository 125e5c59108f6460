#include "os/console.h"

#include <atomic>
#include <cstdio>
#include <mutex>

#include "os/win32/windows_api.h"

namespace os {
namespace {

std::atomic<ConsoleCtrlFunction> g_ctrlFunction{nullptr};

// The system calls this on a thread of its own for every console event.
BOOL WINAPI CtrlTrampoline(DWORD event) {
  ConsoleCtrlFunction function = g_ctrlFunction.load();
  return function != nullptr && function(event) != 0 ? TRUE : FALSE;
}

}  // namespace

ConsoleHandle StdOutHandle() { return GetStdHandle(STD_OUTPUT_HANDLE); }

// Through the C runtime's stdout, not WriteConsole, so that redirected
// output and the console show the same bytes in the same order.
void WriteStdOut(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

void SetTextAttribute(ConsoleHandle console, uint16_t attribute) {
  SetConsoleTextAttribute(static_cast<HANDLE>(console), attribute);
}

int ReadStdInChar() {
  int c = std::getchar();
  return c == EOF ? -1 : c;
}

bool AddConsoleCtrlHandler(ConsoleCtrlFunction handler) {
  g_ctrlFunction.store(handler);
  // A second registration of the trampoline would run the handler twice
  // per event, so it is registered once and later calls only swap the
  // function it forwards to.
  static std::once_flag registered;
  static bool added = false;
  std::call_once(registered, [] { added = SetConsoleCtrlHandler(CtrlTrampoline, TRUE) != 0; });
  return added;
}

}  // namespace os
