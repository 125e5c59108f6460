// The clean-up before a test ends abnormally, and the one way a test ends on
// a fatal error. What the clean-up undoes (a running trace, the saved state,
// the logon start, the start page) belongs to layers above this one, so the
// program installs it as it starts.
#pragma once

#include <cstdint>

// The exit code of every fatal test error (-1).
constexpr uint32_t kTestAbortedExitCode = 0xFFFFFFFF;

using TestAbortHook = void (*)();

void InstallTestAbort(TestAbortHook abort);

// Runs the installed clean-up; does nothing before one is installed.
void AbortTest();

// How a fatal end waits for the operator: not at all, or for one key after
// an optional prompt. The prompt is printed after the log is closed, so it
// reaches the console only.
struct FatalPause {
  bool waitForKey = false;
  const char* prompt = nullptr;
};

// Closes the log, cleans up the test (AbortTest), pauses as asked and ends
// the process with kTestAbortedExitCode.
[[noreturn]] void EndTestFatally(FatalPause pause = FatalPause());
