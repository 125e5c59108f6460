// /ADD and /remove on a task store, with the program's messages and exit
// code.
#pragma once

#include <string>

#include "taskscheduler/command_line.h"
#include "taskscheduler/task_store.h"

namespace taskscheduler {

constexpr int kExitDone = 0;
constexpr int kExitFailed = 1;  // a Task Scheduler call failed
constexpr int kExitUsage = 2;

struct RunResult {
  int exitCode = kExitDone;
  std::wstring text;  // for the console
};

// /ADD registers both tasks or, when one fails, leaves none behind.
// /remove removes both, and counts a task that is not there as removed.
RunResult RunRequest(const Request& request, TaskStore& store);

}  // namespace taskscheduler
