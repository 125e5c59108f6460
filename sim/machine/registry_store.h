// The simulated registry: a folder per key, a file per value (four bytes of
// type, then the data), under registry/hklm and registry/hkcu. Names are
// case-insensitive, and on a 64-bit machine HKLM\SOFTWARE has the two views
// that a 32-bit process sees (the 32-bit one under SOFTWARE\Wow6432Node).
#pragma once

#include <cstdint>
#include <string>

#include "os/registry.h"

namespace sim {

// The key's folder in the view the access flags choose (the program is a
// 32-bit process: without a flag it sees the 32-bit view).
std::string KeyFolder(os::RegRoot root, const std::wstring& path, uint32_t access);
std::string ValueFile(const std::string& keyFolder, const std::wstring& name);

// The stored value: its type and data; false when there is none.
bool ReadValueFile(const std::string& valueFile, uint32_t* type, std::string* data);
bool WriteValueFile(const std::string& valueFile, uint32_t type, const void* data, uint32_t size);

// Setting "read_only_keys": paths of keys under HKEY_LOCAL_MACHINE, one a
// line, whose ACL grants this program reading only: an open that asks for
// more (KEY_ALL_ACCESS, say) fails with ERROR_ACCESS_DENIED.
constexpr const char* kReadOnlyKeysSetting = "read_only_keys";
bool AclDenies(os::RegRoot root, const std::wstring& path, uint32_t access);

// Setting "registry_lazy_writer" = "eager": the registry's lazy writer runs
// after every value set or deleted, the worst moment it can choose for a
// program that changes several values: a power loss keeps every change made
// before the one it cuts. Otherwise the changes wait in the cache for the
// flush, or for kLazyWriteMs.
constexpr const char* kRegistryLazyWriterSetting = "registry_lazy_writer";

// Removes a key without subkeys: 0 or a Win32 error.
long DeleteKeyFolder(const std::string& keyFolder);

}  // namespace sim
