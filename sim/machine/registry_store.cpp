#include "sim/machine/registry_store.h"

#include <sstream>
#include <utility>
#include <vector>

#include "os/errors.h"
#include "os/little_endian.h"
#include "sim/machine/directory.h"
#include "sim/machine/host_files.h"
#include "sim/machine/process_scope.h"
#include "sim/machine/settings.h"
#include "sim/machine/text_case.h"
#include "sim/machine/utf8.h"

namespace sim {
namespace {

// Appends a key or value name as its folder or file is named: lower case,
// and every byte but a few safe ones as %XX of its UTF-8.
void AppendEscapedByte(unsigned char c, std::string* out) {
  static const char kHex[] = "0123456789ABCDEF";
  if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == ' ') {
    *out += static_cast<char>(c);
  } else {
    *out += '%';
    *out += kHex[c >> 4];
    *out += kHex[c & 0xF];
  }
}

void AppendEscapedLower(const std::wstring& name, std::string* out) {
  // Nearly every name is ASCII, which is its own UTF-8: no copies for it.
  bool ascii = true;
  for (wchar_t c : name) ascii = ascii && c >= 0 && c < 0x80;
  if (!ascii) {
    for (unsigned char c : Utf8(LowerCaseAscii(name))) AppendEscapedByte(c, out);
    return;
  }
  for (wchar_t c : name) {
    if (c >= L'A' && c <= L'Z') c = c - L'A' + L'a';
    AppendEscapedByte(static_cast<unsigned char>(c), out);
  }
}

bool ReadsThe32BitView(uint32_t access) {
  if (access & os::kKeyWow64_64Key) return false;
  if (access & os::kKeyWow64_32Key) return true;
  return !RunsAs64BitProcess();  // the process's own view
}

}  // namespace

std::string KeyFolder(os::RegRoot root, const std::wstring& path, uint32_t access) {
  std::string directory =
      Directory() + "/registry/" + (root == os::RegRoot::LocalMachine ? "hklm" : "hkcu");
  bool first = true;
  bool redirect =
      root == os::RegRoot::LocalMachine && Is64BitMachine() && ReadsThe32BitView(access);
  for (size_t at = 0; at <= path.size();) {
    size_t end = path.find(L'\\', at);
    if (end == std::wstring::npos) end = path.size();
    if (end > at) {
      directory += '/';
      const size_t named = directory.size();
      AppendEscapedLower(path.substr(at, end - at), &directory);
      if (first && redirect && directory.compare(named, std::string::npos, "software") == 0) {
        directory += "/wow6432node";
      }
      first = false;
    }
    at = end + 1;
  }
  return directory;
}

bool AclDenies(os::RegRoot root, const std::wstring& path, uint32_t access) {
  // KEY_READ, and the view flags, which choose rather than ask.
  constexpr uint32_t kReadAccess = 0x20019 | os::kKeyWow64_64Key | os::kKeyWow64_32Key;
  if (root != os::RegRoot::LocalMachine || (access & ~kReadAccess) == 0) return false;
  const std::string readOnlyKeys = GetSetting(kReadOnlyKeysSetting, "");
  if (readOnlyKeys.empty()) return false;
  std::istringstream lines(readOnlyKeys);
  std::string line;
  std::string wanted = KeyFolder(root, path, 0);
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && KeyFolder(root, std::wstring(line.begin(), line.end()), 0) == wanted) {
      return true;
    }
  }
  return false;
}

std::string ValueFile(const std::string& keyFolder, const std::wstring& name) {
  std::string file = keyFolder + "/=";
  AppendEscapedLower(name, &file);
  return file;
}

bool ReadValueFile(const std::string& valueFile, uint32_t* type, std::string* data) {
  std::string stored;
  if (!ReadHostFile(valueFile, &stored) || stored.size() < 4) return false;
  *type = GetLittleEndian32(reinterpret_cast<const uint8_t*>(stored.data()));
  stored.erase(0, 4);
  *data = std::move(stored);
  return true;
}

bool WriteValueFile(const std::string& valueFile, uint32_t type, const void* data, uint32_t size) {
  uint8_t typeBytes[4];
  PutLittleEndian32(typeBytes, type);
  std::string stored(reinterpret_cast<const char*>(typeBytes), 4);
  if (size > 0) stored.append(static_cast<const char*>(data), size);
  return WriteHostFileAtomically(valueFile, std::move(stored));
}

long DeleteKeyFolder(const std::string& keyFolder) {
  if (!IsHostDirectory(keyFolder)) return os::kErrorFileNotFound;
  std::vector<std::string> values;
  bool hasSubkeys = false;
  for (const std::string& name : ListHostFolder(keyFolder)) {
    if (IsHostDirectory(keyFolder + "/" + name)) {
      hasSubkeys = true;
    } else {
      values.push_back(name);
    }
  }
  // RegDeleteKey removes only keys without subkeys.
  if (hasSubkeys) return os::kErrorAccessDenied;
  for (const std::string& value : values) RemoveHostFile(keyFolder + "/" + value);
  return RemoveHostFolder(keyFolder) ? os::kErrorSuccess : os::kErrorAccessDenied;
}

}  // namespace sim
