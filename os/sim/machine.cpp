// The simulated machine's directory, its settings and the mapping of Windows
// paths onto the host.
#include "os/sim/machine.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "os/files.h"
#include "os/sim/internal.h"

namespace sim {
namespace {

std::string& DirectoryStorage() {
  static std::string directory;
  return directory;
}

std::string Absolute(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  char cwd[PATH_MAX];
  if (getcwd(cwd, sizeof cwd) == nullptr) return path;
  return std::string(cwd) + "/" + path;
}

}  // namespace

void MakeDirectories(const std::string& hostPath) {
  std::string partial;
  std::stringstream parts(hostPath);
  std::string part;
  if (!hostPath.empty() && hostPath[0] == '/') partial = "/";
  while (std::getline(parts, part, '/')) {
    if (part.empty()) continue;
    partial += part;
    mkdir(partial.c_str(), 0755);
    partial += "/";
  }
}

bool ReadHostFile(const std::string& hostPath, std::string* content) {
  std::ifstream in(hostPath, std::ios::binary);
  if (!in) return false;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  *content = buffer.str();
  return true;
}

bool WriteHostFileAtomically(const std::string& hostPath, const std::string& content) {
  // Written beside the target and renamed over it, so that another process
  // never reads half a value.
  std::string temporary = hostPath + ".tmp" + std::to_string(getpid());
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    if (!out) return false;
  }
  return rename(temporary.c_str(), hostPath.c_str()) == 0;
}

std::string Utf8(const std::wstring& text) {
  std::string out;
  for (wchar_t c : text) {
    unsigned long u = static_cast<unsigned long>(c);
    if (u < 0x80) {
      out += static_cast<char>(u);
    } else if (u < 0x800) {
      out += static_cast<char>(0xC0 | (u >> 6));
      out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | ((u >> 12) & 0x0F));
      out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (u & 0x3F));
    }
  }
  return out;
}

void ForgetCachedState() {
  ForgetClock();
  ForgetConsole();
  ForgetStandIns();
  ForgetDevices();
}

void UseDirectory(const std::string& directory) {
  DirectoryStorage() = Absolute(directory);
  MakeDirectories(DirectoryStorage());
  const std::string system32 = DirectoryStorage() + "/drive/c/Windows/System32";
  struct stat info;
  bool newMachine = stat(system32.c_str(), &info) != 0;
  MakeDirectories(system32);
  ForgetCachedState();
  // Windows' own programs come with a new machine; a test that takes one
  // away keeps it away for the processes that follow.
  if (newMachine) {
    PlaceFile(L"C:\\Windows\\System32\\shutdown.exe");
    PlaceFile(L"C:\\Windows\\System32\\msiexec.exe");
  }
  // The running program is a file on its machine.
  std::wstring module = os::ModuleFileName();
  if (!os::FileExists(module)) PlaceFile(module);
}

const std::string& Directory() {
  if (DirectoryStorage().empty()) {
    const char* fromEnvironment = std::getenv("VIREO_SIM_DIR");
    UseDirectory(fromEnvironment != nullptr && *fromEnvironment != '\0' ? fromEnvironment
                                                                         : "vireo-sim");
  }
  return DirectoryStorage();
}

std::string GetSetting(const std::string& name, const std::string& fallback) {
  std::string value;
  if (!ReadHostFile(Directory() + "/settings/" + name, &value)) return fallback;
  while (!value.empty() && (value.back() == '\n' || value.back() == '\r')) value.pop_back();
  return value;
}

void SetSetting(const std::string& name, const std::string& value) {
  MakeDirectories(Directory() + "/settings");
  WriteHostFileAtomically(Directory() + "/settings/" + name, value);
}

namespace {

bool SameIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

// Windows names are case-insensitive: a name that is already there in
// another spelling is that entry.
std::string ExistingSpelling(const std::string& folder, const std::string& name) {
  struct stat info;
  if (stat((folder + "/" + name).c_str(), &info) == 0) return name;
  DIR* listing = opendir(folder.c_str());
  if (listing == nullptr) return name;
  std::string found = name;
  while (dirent* entry = readdir(listing)) {
    if (SameIgnoringCase(entry->d_name, name)) {
      found = entry->d_name;
      break;
    }
  }
  closedir(listing);
  return found;
}

}  // namespace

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
    wchar_t drive = path[0];
    if (drive >= L'A' && drive <= L'Z') drive = static_cast<wchar_t>(drive - L'A' + L'a');
    base = Directory() + "/drive/" + Utf8(std::wstring(1, drive));
    rest = path.substr(2);
  } else {
    return HostPath(os::CurrentDirectory() + L"\\" + path);
  }
  std::string host = base;
  std::wstringstream parts(rest);
  std::wstring part;
  while (std::getline(parts, part, L'\\')) {
    if (part.empty() || part == L".") continue;
    if (part == L"..") {
      size_t slash = host.rfind('/');
      if (slash > base.size()) host.erase(slash);
      continue;
    }
    host += "/" + ExistingSpelling(host, Utf8(part));
  }
  return host;
}

void PlaceFile(const std::wstring& windowsPath, const std::string& content) {
  std::string host = HostPath(windowsPath);
  MakeDirectories(host.substr(0, host.rfind('/')));
  WriteHostFileAtomically(host, content);
}

}  // namespace sim
