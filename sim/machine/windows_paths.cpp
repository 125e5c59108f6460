#include "sim/machine/windows_paths.h"

#include "sim/machine/directory.h"
#include "sim/machine/host_files.h"
#include "sim/machine/settings.h"
#include "sim/machine/text_case.h"
#include "sim/machine/utf8.h"

namespace sim {
namespace {

// The entry of a folder that a name means (names match without regard to
// case), as the folder spells it; false when it holds none.
bool ExistingSpelling(const std::string& folder, const std::string& name, std::string* entry) {
  if (HostPathExists(folder + "/" + name)) {
    *entry = name;
    return true;
  }
  const std::string folded = LowerCaseAscii(name);
  for (const std::string& listed : ListHostFolder(folder)) {
    if (LowerCaseAscii(listed) == folded) {
      *entry = listed;
      return true;
    }
  }
  return false;
}

// The path after "<Windows>\\<folder>", with its leading backslash (or
// empty), when the path lies in that folder; false otherwise. The path comes
// also folded to lower case, as the folder's name does.
bool RestInFolder(const std::wstring& path, const std::wstring& lowerPath,
                  const std::wstring& lowerFolder, std::wstring* rest) {
  if (lowerPath.compare(0, lowerFolder.size(), lowerFolder) != 0) return false;
  if (lowerPath.size() > lowerFolder.size() && lowerPath[lowerFolder.size()] != L'\\') {
    return false;
  }
  *rest = path.substr(lowerFolder.size());
  return true;
}

// https://learn.microsoft.com/windows/win32/winprog64/file-system-redirector
bool ExemptFromRedirection(const std::wstring& rest) {
  std::wstring lower = LowerCaseAscii(rest) + L"\\";
  for (const wchar_t* exempt : {L"\\catroot\\", L"\\catroot2\\", L"\\driverstore\\",
                                L"\\drivers\\etc\\", L"\\logfiles\\", L"\\spool\\"}) {
    std::wstring folder = exempt;
    if (lower.compare(0, folder.size(), folder) == 0) return true;
  }
  return false;
}

}  // namespace

std::wstring WindowsDirectory() { return Widen(GetSetting("windows_dir", "C:\\Windows")); }

std::wstring RedirectedPath(const std::wstring& windowsPath) {
  if (!Is64BitMachine()) return windowsPath;
  std::wstring path = windowsPath;
  for (wchar_t& c : path) {
    if (c == L'/') c = L'\\';
  }
  const std::wstring windows = WindowsDirectory();
  const std::wstring lowerWindows = LowerCaseAscii(windows) + L"\\";
  const std::wstring lower = LowerCaseAscii(path);
  // Most paths lie outside the Windows folder.
  if (lower.compare(0, lowerWindows.size(), lowerWindows) != 0) return windowsPath;
  std::wstring rest;
  if (RestInFolder(path, lower, lowerWindows + L"sysnative", &rest)) {
    return windows + L"\\System32" + rest;
  }
  if (RestInFolder(path, lower, lowerWindows + L"system32", &rest) &&
      !ExemptFromRedirection(rest)) {
    return windows + L"\\SysWOW64" + rest;
  }
  return windowsPath;
}

std::string HostPath(const std::wstring& windowsPath) {
  std::wstring path = windowsPath;
  for (wchar_t& c : path) {
    if (c == L'/') c = L'\\';
  }
  std::wstring rest;
  std::string base;
  if (path.size() >= 2 && path[0] == L'\\' && path[1] == L'\\') {
    base = Directory() + "/unc";
    rest = path.substr(2);
  } else if (path.size() >= 2 && path[1] == L':') {
    base = Directory() + "/drive/" + Utf8(LowerCaseAscii(path.substr(0, 1)));
    rest = path.substr(2);
  } else {
    return HostPath(WorkingDirectory() + L"\\" + path);
  }
  std::string host = base;
  // Below a name the folder does not hold nothing exists: those names are
  // taken as written, without looking.
  size_t missing = 0;
  for (size_t at = 0, end = 0; at <= rest.size(); at = end + 1) {
    end = rest.find(L'\\', at);
    if (end == std::wstring::npos) end = rest.size();
    const std::wstring part = rest.substr(at, end - at);
    if (part.empty() || part == L".") continue;
    if (part == L"..") {
      size_t slash = host.rfind('/');
      if (slash > base.size()) {
        host.erase(slash);
        if (missing > 0) --missing;
      }
      continue;
    }
    std::string name = Utf8(part);
    std::string spelled;
    if (missing == 0 && ExistingSpelling(host, name, &spelled)) {
      name = std::move(spelled);
    } else {
      ++missing;
    }
    host += '/';
    host += name;
  }
  return host;
}

void PlaceFile(const std::wstring& windowsPath, const std::string& content) {
  std::string host = HostPath(windowsPath);
  MakeDirectories(host.substr(0, host.rfind('/')));
  WriteHostFileAtomically(host, content);
}

std::wstring ModulePath() { return Widen(GetSetting("module", "C:\\Vireo\\Vireo.exe")); }

std::wstring WorkingDirectory() {
  std::string cwd = GetSetting("cwd", "");
  if (!cwd.empty()) return Widen(cwd);
  std::wstring module = ModulePath();
  return module.substr(0, module.rfind(L'\\'));
}

}  // namespace sim
