// Calls the tool's own LaunchAndWait with its arguments and prints the
// result: launch_probe <directory or -> <program> [parameters] [show].
#include <cstdio>
#include <cwchar>

#include "core/launch.h"

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) return 2;
  const wchar_t* directory = std::wcscmp(argv[1], L"-") == 0 ? nullptr : argv[1];
  const wchar_t* parameters = argc > 3 ? argv[3] : nullptr;
  int show = argc > 4 ? static_cast<int>(std::wcstol(argv[4], nullptr, 10)) : 0;
  std::printf("result=%d\n", static_cast<int>(LaunchAndWait(directory, argv[2], parameters, show)));
  return 0;
}
