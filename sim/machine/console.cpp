#include "sim/machine/console.h"

#include <unistd.h>

#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>

#include "sim/machine/directory.h"
#include "sim/machine/host_files.h"

namespace sim {
namespace {

// Function-local, because the program's own start-up already prints.
struct ConsoleState {
  std::mutex mutex;
  bool recording = false;
  bool onHost = true;
  std::string transcript;
  std::deque<char> typedKeys;
  os::ConsoleCtrlFunction ctrlHandler = nullptr;
};

ConsoleState& Console() {
  static ConsoleState state;
  return state;
}

std::string AttributeMark(uint16_t attribute) {
  if (attribute == 4) return "{red}";
  if (attribute == 7) return "{normal}";
  return "{attr " + std::to_string(attribute) + "}";
}

}  // namespace

void ForgetConsole() {
  std::lock_guard<std::mutex> lock(Console().mutex);
  Console().transcript.clear();
  Console().typedKeys.clear();
}

void RecordConsole(bool record) {
  std::lock_guard<std::mutex> lock(Console().mutex);
  Console().recording = record;
}

void ShowConsoleOnHost(bool shown) {
  std::lock_guard<std::mutex> lock(Console().mutex);
  Console().onHost = shown;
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

void ShowOnConsole(const std::string& text) {
  std::lock_guard<std::mutex> lock(Console().mutex);
  if (Console().recording) Console().transcript += text;
  if (!Console().onHost) return;
  fwrite(text.data(), 1, text.size(), stdout);
  fflush(stdout);
}

void ShowTextAttribute(uint16_t attribute) {
  std::lock_guard<std::mutex> lock(Console().mutex);
  if (Console().recording) Console().transcript += AttributeMark(attribute);
  // A person watching a terminal sees the red too.
  if (Console().onHost && isatty(STDOUT_FILENO)) {
    fputs(attribute == 4 ? "\033[31m" : "\033[0m", stdout);
    fflush(stdout);
  }
}

int ReadKey() {
  {
    std::lock_guard<std::mutex> lock(Console().mutex);
    if (!Console().typedKeys.empty()) {
      char c = Console().typedKeys.front();
      Console().typedKeys.pop_front();
      return static_cast<unsigned char>(c);
    }
  }
  // Keys typed for another process of the same machine.
  std::string pending;
  std::string keysPath = Directory() + "/keys";
  if (ReadHostFile(keysPath, &pending) && !pending.empty()) {
    WriteHostFileAtomically(keysPath, pending.substr(1));
    return static_cast<unsigned char>(pending[0]);
  }
  int c = getchar();
  return c == EOF ? -1 : c;
}

void SetConsoleCtrlHandler(os::ConsoleCtrlFunction handler) {
  std::lock_guard<std::mutex> lock(Console().mutex);
  Console().ctrlHandler = handler;
}

}  // namespace sim
