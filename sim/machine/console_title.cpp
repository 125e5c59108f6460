#include "sim/machine/console_title.h"

#include <mutex>

namespace sim {

namespace {

std::mutex titleMutex;
std::wstring title;
int changes = 0;

}  // namespace

void SetConsoleTitle(const std::wstring& text) {
  std::lock_guard<std::mutex> lock(titleMutex);
  title = text;
  ++changes;
}

std::wstring ConsoleTitle() {
  std::lock_guard<std::mutex> lock(titleMutex);
  return title;
}

int ConsoleTitleChanges() {
  std::lock_guard<std::mutex> lock(titleMutex);
  return changes;
}

void ForgetConsoleTitle() {
  std::lock_guard<std::mutex> lock(titleMutex);
  title.clear();
  changes = 0;
}

}  // namespace sim
