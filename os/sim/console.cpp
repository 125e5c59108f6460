// The simulated console: real standard output, plus a transcript with the
// colour changes that tests read back, and keys that tests type.
#include "os/console.h"

#include <unistd.h>

#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>

#include "os/sim/internal.h"
#include "os/sim/machine.h"

namespace sim {
namespace {

// Function-local, because the program's own start-up already prints.
struct ConsoleState {
  std::mutex mutex;
  std::string transcript;
  std::deque<char> typedKeys;
  os::ConsoleCtrlFunction ctrlHandler = nullptr;
};

ConsoleState& Console() {
  static ConsoleState state;
  return state;
}

}  // namespace

void ForgetConsole() {
  std::lock_guard<std::mutex> lock(Console().mutex);
  Console().transcript.clear();
  Console().typedKeys.clear();
}

std::string ConsoleTranscript() {
  std::lock_guard<std::mutex> lock(Console().mutex);
  return Console().transcript;
}

void ClearConsoleTranscript() {
  std::lock_guard<std::mutex> lock(Console().mutex);
  Console().transcript.clear();
}

void TypeKeys(const std::string& keys) {
  std::lock_guard<std::mutex> lock(Console().mutex);
  Console().typedKeys.insert(Console().typedKeys.end(), keys.begin(), keys.end());
}

int RaiseConsoleCtrlEvent(uint32_t event) {
  os::ConsoleCtrlFunction handler;
  {
    std::lock_guard<std::mutex> lock(Console().mutex);
    handler = Console().ctrlHandler;
  }
  if (handler == nullptr) return 0;
  int result = 0;
  std::thread systemThread([&] { result = handler(event); });
  systemThread.join();
  return result;
}

}  // namespace sim

namespace os {

ConsoleHandle StdOutHandle() { return reinterpret_cast<ConsoleHandle>(static_cast<intptr_t>(1)); }

void WriteStdOut(const std::string& text) {
  std::lock_guard<std::mutex> lock(sim::Console().mutex);
  sim::Console().transcript += text;
  fwrite(text.data(), 1, text.size(), stdout);
  fflush(stdout);
}

void SetTextAttribute(ConsoleHandle, uint16_t attribute) {
  std::lock_guard<std::mutex> lock(sim::Console().mutex);
  if (attribute == 4) {
    sim::Console().transcript += "{red}";
  } else if (attribute == 7) {
    sim::Console().transcript += "{normal}";
  } else {
    sim::Console().transcript += "{attr " + std::to_string(attribute) + "}";
  }
  // A person watching a terminal sees the red too.
  if (isatty(STDOUT_FILENO)) {
    fputs(attribute == 4 ? "\033[31m" : "\033[0m", stdout);
    fflush(stdout);
  }
}

int ReadStdInChar() {
  {
    std::lock_guard<std::mutex> lock(sim::Console().mutex);
    if (!sim::Console().typedKeys.empty()) {
      char c = sim::Console().typedKeys.front();
      sim::Console().typedKeys.pop_front();
      return static_cast<unsigned char>(c);
    }
  }
  // Keys typed for another process of the same machine.
  std::string pending;
  std::string keysPath = sim::Directory() + "/keys";
  if (sim::ReadHostFile(keysPath, &pending) && !pending.empty()) {
    sim::WriteHostFileAtomically(keysPath, pending.substr(1));
    return static_cast<unsigned char>(pending[0]);
  }
  int c = getchar();
  return c == EOF ? -1 : c;
}

bool AddConsoleCtrlHandler(ConsoleCtrlFunction handler) {
  std::lock_guard<std::mutex> lock(sim::Console().mutex);
  sim::Console().ctrlHandler = handler;
  return true;
}

}  // namespace os
