// A stand-in for an outside tool: copied under the tool's name (shutdown.exe,
// TaskScheduler.exe, devconx86.exe, pwrtestx86.exe, ...), it records how it
// was started in standin_calls.txt beside itself, one line per start:
//   <its file name>|<working directory>|<parameters>
// If a file "<its file name>.action" lies beside it, each of its lines is
// done in turn: "write <path>" creates an empty file, "copy <from>|<to>"
// copies a file (a tool's output), "sleep <ms>" waits, "exit <code>" ends
// with that code.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>

#include "command_tail.h"

namespace {

std::string Narrow(const std::wstring& text) {
  int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string out(size > 0 ? size - 1 : 0, '\0');
  if (size > 1) WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, &out[0], size, nullptr, nullptr);
  return out;
}

}  // namespace

int wmain() {
  wchar_t self[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring path = self;
  size_t slash = path.find_last_of(L'\\');
  std::wstring directory = path.substr(0, slash + 1);
  std::wstring name = path.substr(slash + 1);
  wchar_t cwd[MAX_PATH] = {};
  GetCurrentDirectoryW(MAX_PATH, cwd);

  std::string record = Narrow(name) + "|" + Narrow(cwd) + "|" + Narrow(CommandTail()) + "\r\n";
  HANDLE calls = CreateFileW((directory + L"standin_calls.txt").c_str(), FILE_APPEND_DATA,
                             FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
  if (calls != INVALID_HANDLE_VALUE) {
    DWORD written = 0;
    WriteFile(calls, record.data(), static_cast<DWORD>(record.size()), &written, nullptr);
    CloseHandle(calls);
  }

  FILE* actions = _wfopen((directory + name + L".action").c_str(), L"r");
  if (actions == nullptr) return 0;
  char line[1024];
  int code = 0;
  while (std::fgets(line, sizeof line, actions) != nullptr) {
    std::string action = line;
    while (!action.empty() && (action.back() == '\n' || action.back() == '\r')) action.pop_back();
    if (action.rfind("write ", 0) == 0) {
      FILE* made = std::fopen(action.substr(6).c_str(), "w");
      if (made != nullptr) std::fclose(made);
    } else if (action.rfind("copy ", 0) == 0) {
      std::string paths = action.substr(5);
      size_t bar = paths.find('|');
      if (bar != std::string::npos) {
        CopyFileA(paths.substr(0, bar).c_str(), paths.substr(bar + 1).c_str(), FALSE);
      }
    } else if (action.rfind("sleep ", 0) == 0) {
      Sleep(static_cast<DWORD>(std::atoi(action.substr(6).c_str())));
    } else if (action.rfind("exit ", 0) == 0) {
      code = std::atoi(action.substr(5).c_str());
    }
  }
  std::fclose(actions);
  return code;
}
