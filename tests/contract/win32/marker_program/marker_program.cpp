// Stand-in for an outside tool in the seam's contract suite: after a short
// while it creates the file named in "<its own path>.marker" and ends.
#include <windows.h>

#include <string>

namespace {

std::wstring OwnPath() {
  wchar_t path[MAX_PATH * 4];
  DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH * 4);
  return std::wstring(path, length);
}

bool ReadMarkerPath(const std::wstring& from, std::wstring* marker) {
  HANDLE file = CreateFileW(from.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  wchar_t buffer[MAX_PATH * 4];
  DWORD read = 0;
  BOOL ok = ReadFile(file, buffer, sizeof(buffer), &read, nullptr);
  CloseHandle(file);
  if (!ok) return false;
  marker->assign(buffer, read / sizeof(wchar_t));
  return true;
}

}  // namespace

int wmain() {
  std::wstring marker;
  if (!ReadMarkerPath(OwnPath() + L".marker", &marker)) return 2;
  // Long enough that a caller that does not wait looks before the marker
  // is there.
  Sleep(500);
  HANDLE file = CreateFileW(marker.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 3;
  CloseHandle(file);
  return 0;
}
