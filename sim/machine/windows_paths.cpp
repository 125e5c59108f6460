#include "sim/machine/windows_paths.h"

#include <mutex>
#include <string_view>
#include <unordered_map>

#include "sim/machine/directory.h"
#include "sim/machine/host_files.h"
#include "sim/machine/machine_store.h"
#include "sim/machine/settings.h"
#include "sim/machine/text_case.h"
#include "sim/machine/utf8.h"

namespace sim {
namespace {

// `host` ends in "/<name>": when the folder holds no such entry but one that
// differs only in case (names match without regard to case), the name takes
// the folder's spelling. False when the folder holds neither.
bool SpellAsTheFolderDoes(std::string* host, size_t nameAt) {
  if (HostPathExists(*host)) return true;
  const std::string folded = LowerCaseAscii(host->substr(nameAt));
  for (const std::string& entry : ListHostFolder(host->substr(0, nameAt - 1))) {
    if (LowerCaseAscii(entry) == folded) {
      host->replace(nameAt, std::string::npos, entry);
      return true;
    }
  }
  return false;
}

// Appends a name's UTF-8; nearly every name is ASCII, copied as it is.
void AppendUtf8(std::wstring_view name, std::string* out) {
  for (wchar_t c : name) {
    if (c < 0 || c >= 0x80) {
      *out += Utf8(std::wstring(name));
      return;
    }
  }
  for (wchar_t c : name) *out += static_cast<char>(c);
}

wchar_t FoldedAscii(wchar_t c) { return c >= L'A' && c <= L'Z' ? c - L'A' + L'a' : c; }

// Whether `path` is `folder` or lies in it, names compared without regard
// to case; `rest` is then what follows, with its leading backslash.
bool RestInFolder(std::wstring_view path, std::wstring_view folder, std::wstring_view* rest) {
  if (path.size() < folder.size()) return false;
  if (path.size() > folder.size() && path[folder.size()] != L'\\') return false;
  for (size_t i = 0; i < folder.size(); ++i) {
    if (FoldedAscii(path[i]) != FoldedAscii(folder[i])) return false;
  }
  *rest = path.substr(folder.size());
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
  std::wstring_view inWindows;
  // Most paths lie outside the Windows folder.
  if (!RestInFolder(path, windows, &inWindows) || inWindows.empty()) return windowsPath;
  inWindows.remove_prefix(1);
  std::wstring_view rest;
  if (RestInFolder(inWindows, L"Sysnative", &rest)) {
    return windows + L"\\System32" + std::wstring(rest);
  }
  if (RestInFolder(inWindows, L"System32", &rest) && !ExemptFromRedirection(std::wstring(rest))) {
    return windows + L"\\SysWOW64" + std::wstring(rest);
  }
  return windowsPath;
}

namespace {

std::string WorkOutHostPath(const std::wstring& windowsPath) {
  std::wstring path = windowsPath;
  for (wchar_t& c : path) {
    if (c == L'/') c = L'\\';
  }
  std::wstring_view rest;
  std::string base = Directory();
  if (path.size() >= 2 && path[0] == L'\\' && path[1] == L'\\') {
    base += "/unc";
    rest = std::wstring_view(path).substr(2);
  } else if (path.size() >= 2 && path[1] == L':') {
    base += "/drive/";
    AppendUtf8(LowerCaseAscii(path.substr(0, 1)), &base);
    rest = std::wstring_view(path).substr(2);
  } else {
    return HostPath(WorkingDirectory() + L"\\" + path);
  }
  std::string host = base;
  host.reserve(base.size() + 2 * rest.size());
  // Below a name the folder does not hold nothing exists: those names are
  // taken as written, without looking.
  size_t missing = 0;
  for (size_t at = 0, end = 0; at <= rest.size(); at = end + 1) {
    end = rest.find(L'\\', at);
    if (end == std::wstring_view::npos) end = rest.size();
    const std::wstring_view part = rest.substr(at, end - at);
    if (part.empty() || part == L".") continue;
    if (part == L"..") {
      size_t slash = host.rfind('/');
      if (slash > base.size()) {
        host.erase(slash);
        if (missing > 0) --missing;
      }
      continue;
    }
    host += '/';
    const size_t nameAt = host.size();
    AppendUtf8(part, &host);
    if (missing > 0 || !SpellAsTheFolderDoes(&host, nameAt)) ++missing;
  }
  return host;
}

// A program names the same few paths again and again (is it there, open it,
// read it), and working one out looks up each of its names; the machine's
// names change far less often. A relative path is not kept: the working
// directory is a setting, which can change without a name changing.
struct KnownHostPaths {
  std::mutex mutex;
  uint64_t namesVersion = 0;
  std::unordered_map<std::wstring, std::string> paths;
};

KnownHostPaths& Known() {
  static KnownHostPaths* known = new KnownHostPaths;
  return *known;
}

bool IsSlash(wchar_t c) { return c == L'\\' || c == L'/'; }

bool IsAbsolute(const std::wstring& path) {
  return path.size() >= 2 && (path[1] == L':' || (IsSlash(path[0]) && IsSlash(path[1])));
}

}  // namespace

std::string HostPath(const std::wstring& windowsPath) {
  if (!IsAbsolute(windowsPath)) return WorkOutHostPath(windowsPath);
  Directory();  // a machine first: taking one makes files, and so paths
  KnownHostPaths& known = Known();
  const uint64_t version = StoreNamesVersion();
  {
    std::lock_guard<std::mutex> lock(known.mutex);
    if (known.namesVersion != version) {
      known.paths.clear();
      known.namesVersion = version;
    }
    auto found = known.paths.find(windowsPath);
    if (found != known.paths.end()) return found->second;
  }
  std::string host = WorkOutHostPath(windowsPath);
  std::lock_guard<std::mutex> lock(known.mutex);
  // Kept only if no name came or went meanwhile (another thread's write).
  if (known.namesVersion == version && StoreNamesVersion() == version) {
    known.paths.emplace(windowsPath, host);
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
