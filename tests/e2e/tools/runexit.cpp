// Runs a command line and prints its full 32-bit exit code, which a Linux
// exit status would cut to 8 bits: "exit=0x80000003".
#include <windows.h>

#include <cstdio>
#include <cwchar>

#include "command_tail.h"

int wmain() {
  // Everything after our own name is the child's line.
  wchar_t* line = CommandTail();

  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessW(nullptr, line, nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                      &process)) {
    std::printf("exit=start-failed %lu\n", GetLastError());
    return 1;
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  // On a line of its own even when the child's last message has no line
  // end ("No need to restore").
  std::fflush(stdout);
  std::printf("\nexit=0x%08lX\n", code);
  return 0;
}
