#include "report/open_in_browser.h"

#include <windows.h>
#include <shellapi.h>

#include <string>

namespace vireo::report {

std::filesystem::path ProgramFolder() {
  std::wstring name(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, &name[0], static_cast<DWORD>(name.size()));
    if (length == 0) return std::filesystem::current_path();
    if (length < name.size()) {
      name.resize(length);
      break;
    }
    name.resize(name.size() * 2);  // a long path: the name was cut
  }
  return std::filesystem::path(name).parent_path();
}

bool OpenInBrowser(const std::filesystem::path& page) {
  const HINSTANCE result =
      ShellExecuteW(nullptr, L"open", page.wstring().c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  return reinterpret_cast<INT_PTR>(result) > 32;
}

}  // namespace vireo::report
