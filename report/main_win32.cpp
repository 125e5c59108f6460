#include <windows.h>

#include <iostream>
#include <string>
#include <vector>

#include "os/win32/system_dlls.h"
#include "report/run_report.h"

namespace {

std::string Utf8(const wchar_t* wide) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 1) return {};
  std::string text(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide, -1, &text[0], size, nullptr, nullptr);
  text.pop_back();  // the terminating NUL
  return text;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  os::win32::RestrictDllSearchToSystemFolder();
  SetConsoleOutputCP(CP_UTF8);  // file names in any script
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(Utf8(argv[i]));
  return vireo::report::RunReport(args, std::cout, std::cerr);
}
