// The simulated registry: a folder per key, a file per value (four bytes of
// type, then the data). Names are case-insensitive, and on a 64-bit machine
// HKLM\SOFTWARE has the two views that a 32-bit process sees.
#include "os/registry.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <sstream>
#include <vector>

#include "os/little_endian.h"
#include "os/process.h"
#include "os/sim/internal.h"
#include "os/sim/machine.h"
#include "os/sim/restarts.h"

namespace os {

class RegKeyImpl {
 public:
  explicit RegKeyImpl(std::string hostDirectory) : hostDirectory_(std::move(hostDirectory)) {}
  const std::string& hostDirectory() const { return hostDirectory_; }

 private:
  std::string hostDirectory_;
};

RegKey::RegKey() = default;
RegKey::RegKey(RegKeyImpl* impl) : impl_(impl) {}
RegKey::RegKey(RegKey&&) noexcept = default;
RegKey& RegKey::operator=(RegKey&&) noexcept = default;
RegKey::~RegKey() = default;
bool RegKey::IsOpen() const { return impl_ != nullptr; }
void RegKey::Close() { impl_.reset(); }

namespace {

constexpr long kErrorAccessDenied = 5;
constexpr long kErrorInvalidParameter = 87;
constexpr long kErrorKeyDeleted = 1018;

std::string EscapedLower(const std::wstring& name) {
  std::wstring lower = name;
  for (wchar_t& c : lower) {
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
  }
  std::string out;
  for (unsigned char c : sim::Utf8(lower)) {
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == ' ') {
      out += static_cast<char>(c);
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    }
  }
  return out;
}

bool ReadsThe32BitView(uint32_t access) {
  if (access & kKeyWow64_64Key) return false;
  if (access & kKeyWow64_32Key) return true;
  return true;  // the program is a 32-bit process
}

std::string KeyDirectory(RegRoot root, const std::wstring& path, uint32_t access) {
  std::string directory =
      sim::Directory() + "/registry/" + (root == RegRoot::LocalMachine ? "hklm" : "hkcu");
  std::wstringstream parts(path);
  std::wstring part;
  bool first = true;
  bool redirect = root == RegRoot::LocalMachine && IsWow64Process() == 1 &&
                  ReadsThe32BitView(access);
  while (std::getline(parts, part, L'\\')) {
    if (part.empty()) continue;
    directory += "/" + EscapedLower(part);
    if (first && redirect && EscapedLower(part) == "software") directory += "/wow6432node";
    first = false;
  }
  return directory;
}

bool IsDirectory(const std::string& hostPath) {
  struct stat info;
  return stat(hostPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string ValuePath(const RegKey& key, const std::wstring& name) {
  return key.impl()->hostDirectory() + "/=" + EscapedLower(name);
}

}  // namespace

long RegOpenKey(RegRoot root, const std::wstring& path, uint32_t access, RegKey* key) {
  std::string directory = KeyDirectory(root, path, access);
  if (!IsDirectory(directory)) return kErrorFileNotFound;
  *key = RegKey(new RegKeyImpl(directory));
  return kErrorSuccess;
}

long RegCreateKey(RegRoot root, const std::wstring& path, uint32_t access, RegKey* key) {
  if (root == RegRoot::LocalMachine && sim::GetSetting("admin", "1") != "1") {
    return kErrorAccessDenied;
  }
  std::string directory = KeyDirectory(root, path, access);
  sim::MakeDirectories(directory);
  if (!IsDirectory(directory)) return kErrorAccessDenied;
  *key = RegKey(new RegKeyImpl(directory));
  return kErrorSuccess;
}

long RegQueryValue(const RegKey& key, const std::wstring& name, uint32_t* type, void* data,
                   uint32_t* size) {
  if (!key.IsOpen()) return kErrorInvalidParameter;
  if (!IsDirectory(key.impl()->hostDirectory())) return kErrorKeyDeleted;
  std::string stored;
  if (!sim::ReadHostFile(ValuePath(key, name), &stored) || stored.size() < 4) {
    return kErrorFileNotFound;
  }
  uint32_t storedType = GetLittleEndian32(reinterpret_cast<const uint8_t*>(stored.data()));
  uint32_t dataSize = static_cast<uint32_t>(stored.size() - 4);
  if (type != nullptr) *type = storedType;
  if (data == nullptr) {
    if (size != nullptr) *size = dataSize;
    return kErrorSuccess;
  }
  if (size == nullptr) return kErrorInvalidParameter;
  if (*size < dataSize) {
    *size = dataSize;
    return kErrorMoreData;
  }
  std::memcpy(data, stored.data() + 4, dataSize);
  *size = dataSize;
  return kErrorSuccess;
}

long RegSetValue(const RegKey& key, const std::wstring& name, uint32_t type, const void* data,
                 uint32_t size) {
  if (!key.IsOpen()) return kErrorInvalidParameter;
  if (!IsDirectory(key.impl()->hostDirectory())) return kErrorKeyDeleted;
  uint8_t typeBytes[4];
  PutLittleEndian32(typeBytes, type);
  std::string stored(reinterpret_cast<const char*>(typeBytes), 4);
  if (size > 0) stored.append(static_cast<const char*>(data), size);
  if (!sim::WriteHostFileAtomically(ValuePath(key, name), stored)) return kErrorAccessDenied;
  // A power loss injected in the middle of a run of writes strikes here.
  sim::CountRegistryWrite();
  return kErrorSuccess;
}

namespace {

long DeleteKeyDirectory(const std::string& directory) {
  DIR* listing = opendir(directory.c_str());
  if (listing == nullptr) return kErrorFileNotFound;
  std::vector<std::string> values;
  bool hasSubkeys = false;
  while (dirent* entry = readdir(listing)) {
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    if (IsDirectory(directory + "/" + name)) {
      hasSubkeys = true;
    } else {
      values.push_back(name);
    }
  }
  closedir(listing);
  // RegDeleteKey removes only keys without subkeys.
  if (hasSubkeys) return kErrorAccessDenied;
  for (const std::string& value : values) std::remove((directory + "/" + value).c_str());
  return rmdir(directory.c_str()) == 0 ? kErrorSuccess : kErrorAccessDenied;
}

}  // namespace

long RegDeleteKey(RegRoot root, const std::wstring& path) {
  return DeleteKeyDirectory(KeyDirectory(root, path, 0));
}

bool HasRegDeleteKeyEx() {
  OsVersion version{};
  return GetOsVersion(&version) && version.major >= 6;
}

long RegDeleteKeyEx(RegRoot root, const std::wstring& path, uint32_t view) {
  return DeleteKeyDirectory(KeyDirectory(root, path, view));
}

}  // namespace os
