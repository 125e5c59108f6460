#include "os/shell.h"

#include <windows.h>
#include <shlobj.h>

namespace os {

std::wstring ProgramFilesDirectory() {
  wchar_t path[MAX_PATH] = {};
  if (!SHGetSpecialFolderPathW(nullptr, path, CSIDL_PROGRAM_FILES, FALSE)) return std::wstring();
  return path;
}

void Beep(uint32_t frequency, uint32_t milliseconds) { ::Beep(frequency, milliseconds); }

}  // namespace os
