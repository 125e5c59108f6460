#include "core/crash_dump_places.h"

#include "core/launch.h"
#include "core/registry_values.h"
#include "core/text_case.h"
#include "os/environment.h"
#include "os/registry.h"
#include "os/system_info.h"

namespace {

// https://learn.microsoft.com/troubleshoot/windows-server/performance/memory-dump-file-options
// HKLM\SYSTEM is shared by the 32-bit and the 64-bit registry views, so the
// key is the same in either: https://learn.microsoft.com/windows/win32/winprog64/shared-registry-keys
constexpr wchar_t kCrashControlKey[] = L"SYSTEM\\CurrentControlSet\\Control\\CrashControl";
constexpr size_t kMaxPath = 260;  // MAX_PATH, its NUL included

bool IsFullPath(const std::wstring& path) {
  if (path.size() >= 3 && path[1] == L':' && path[2] == L'\\') return true;
  return path.size() >= 3 && path[0] == L'\\' && path[1] == L'\\';
}

// The path a setting names, or the fallback when it names none that can be
// used. A REG_SZ is taken as it is; only a REG_EXPAND_SZ has variables.
std::wstring SettingOr(const os::RegKey& key, const wchar_t* name, const std::wstring& fallback) {
  std::wstring stored;
  uint32_t type = 0;
  if (!ReadStringOrExpandable(key, name, kMaxPath, &stored, &type)) return fallback;
  std::wstring path = stored;
  if (type == os::kRegExpandSz) {
    if (!os::ExpandEnvironmentVariables(stored, &path)) return fallback;
    // A name the environment does not define stays as "%name%".
    if (path.find(L'%') != std::wstring::npos) return fallback;
  }
  if (path.size() >= kMaxPath || !IsFullPath(path)) return fallback;
  return NativeFilePath(path);
}

}  // namespace

CrashDumpPlaces DefaultCrashDumpPlaces() {
  const std::wstring windows = os::WindowsDirectory();
  return {windows + L"\\MEMORY.DMP", windows + L"\\Minidump"};
}

CrashDumpPlaces ConfiguredCrashDumpPlaces() {
  CrashDumpPlaces places = DefaultCrashDumpPlaces();
  os::RegKey key;
  if (os::RegOpenKey(os::RegRoot::LocalMachine, kCrashControlKey, os::kKeyQueryValue, &key) !=
      os::kErrorSuccess) {
    return places;
  }
  places.dumpFile = SettingOr(key, L"DumpFile", places.dumpFile);
  places.minidumpFolder = SettingOr(key, L"MinidumpDir", places.minidumpFolder);
  return places;
}

// https://learn.microsoft.com/windows/win32/winprog64/file-system-redirector
std::wstring NativeFilePath(const std::wstring& path) {
  if (QueryIsWow64() != 1) return path;
  const std::wstring windows = os::WindowsDirectory();
  const std::wstring system32 = UpperCaseAscii(windows + L"\\System32");
  const std::wstring upper = UpperCaseAscii(path);
  if (upper.compare(0, system32.size(), system32) != 0) return path;
  if (upper.size() > system32.size() && upper[system32.size()] != L'\\') return path;
  return windows + L"\\Sysnative" + path.substr(system32.size());
}
