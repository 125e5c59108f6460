// The registry of the simulated machine, with the registry's own rules for
// sizes, missing values and deleted keys.
#include "os/registry.h"

#include <cstring>
#include <string>

#include "os/errors.h"
#include "os/process.h"
#include "sim/machine/host_files.h"
#include "sim/machine/power_cut.h"
#include "sim/machine/registry_store.h"
#include "sim/machine/settings.h"
#include "sim/machine/write_cache.h"

namespace os {

class RegKeyImpl {
 public:
  RegKeyImpl(RegRoot root, std::string folder) : root_(root), folder_(std::move(folder)) {}
  RegRoot root() const { return root_; }
  const std::string& folder() const { return folder_; }

 private:
  RegRoot root_;
  std::string folder_;
};

namespace {

// A key removed with its values: the removal is on the disk at once. The
// power fails before it when it is the write at the cut.
ErrorCode DeleteKey(const std::string& folder) {
  if (sim::CountWrite()) sim::LosePowerDuringWrite("");
  ErrorCode result = sim::DeleteKeyFolder(folder);
  if (result == kErrorSuccess) sim::ForgetCachedFolder(folder);
  return result;
}

// The key's whole hive reaches the disk.
void WriteOutHive(const RegKey& key) {
  sim::FlushCachedFolder(sim::KeyFolder(key.impl()->root(), L"", 0));
}

// The lazy writer, when the machine lets it run after each change.
void LazyWriterAfterChange(const RegKey& key) {
  if (sim::GetSetting(sim::kRegistryLazyWriterSetting, "") == "eager") WriteOutHive(key);
}

}  // namespace

RegKey::RegKey() = default;
RegKey::RegKey(RegKeyImpl* impl) : impl_(impl) {}
RegKey::RegKey(RegKey&&) noexcept = default;
RegKey& RegKey::operator=(RegKey&&) noexcept = default;
RegKey::~RegKey() = default;
bool RegKey::IsOpen() const { return impl_ != nullptr; }
void RegKey::Close() { impl_.reset(); }

ErrorCode RegOpenKey(RegRoot root, const std::wstring& path, uint32_t access, RegKey* key) {
  if (sim::AclDenies(root, path, access)) return kErrorAccessDenied;
  std::string folder = sim::KeyFolder(root, path, access);
  if (!sim::IsHostDirectory(folder)) return kErrorFileNotFound;
  *key = RegKey(new RegKeyImpl(root, folder));
  return kErrorSuccess;
}

ErrorCode RegCreateKey(RegRoot root, const std::wstring& path, uint32_t access, RegKey* key) {
  if (root == RegRoot::LocalMachine && sim::GetSetting("admin", "1") != "1") {
    return kErrorAccessDenied;
  }
  std::string folder = sim::KeyFolder(root, path, access);
  sim::MakeDirectories(folder);
  if (!sim::IsHostDirectory(folder)) return kErrorAccessDenied;
  *key = RegKey(new RegKeyImpl(root, folder));
  return kErrorSuccess;
}

ErrorCode RegQueryValue(const RegKey& key, const std::wstring& name, uint32_t* type, void* data,
                   uint32_t* size) {
  if (!key.IsOpen()) return kErrorInvalidHandle;
  if (!sim::IsHostDirectory(key.impl()->folder())) return kErrorKeyDeleted;
  uint32_t storedType = 0;
  std::string stored;
  if (!sim::ReadValueFile(sim::ValueFile(key.impl()->folder(), name), &storedType, &stored)) {
    return kErrorFileNotFound;
  }
  uint32_t dataSize = static_cast<uint32_t>(stored.size());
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
  std::memcpy(data, stored.data(), dataSize);
  *size = dataSize;
  return kErrorSuccess;
}

ErrorCode RegSetValue(const RegKey& key, const std::wstring& name, uint32_t type, const void* data,
                 uint32_t size) {
  if (!key.IsOpen()) return kErrorInvalidHandle;
  if (!sim::IsHostDirectory(key.impl()->folder())) return kErrorKeyDeleted;
  const std::string valueFile = sim::ValueFile(key.impl()->folder(), name);
  sim::CacheBeforeOverwrite(valueFile);
  if (sim::CountWrite()) sim::LosePowerDuringWrite("");
  if (!sim::WriteValueFile(valueFile, type, data, size)) return kErrorAccessDenied;
  LazyWriterAfterChange(key);
  return kErrorSuccess;
}

// The hive keeps the deletion in its cache, as it keeps a value set: a power
// loss before the flush brings the value back.
ErrorCode RegRemoveValue(const RegKey& key, const std::wstring& name) {
  if (!key.IsOpen()) return kErrorInvalidHandle;
  if (!sim::IsHostDirectory(key.impl()->folder())) return kErrorKeyDeleted;
  const std::string valueFile = sim::ValueFile(key.impl()->folder(), name);
  if (!sim::IsHostFile(valueFile)) return kErrorFileNotFound;
  sim::CacheBeforeOverwrite(valueFile);
  if (sim::CountWrite()) sim::LosePowerDuringWrite("");
  sim::RemoveHostFile(valueFile);
  LazyWriterAfterChange(key);
  return kErrorSuccess;
}

ErrorCode RegFlush(const RegKey& key) {
  if (!key.IsOpen()) return kErrorInvalidHandle;
  WriteOutHive(key);
  return kErrorSuccess;
}

ErrorCode RegDeleteKey(RegRoot root, const std::wstring& path) {
  return DeleteKey(sim::KeyFolder(root, path, 0));
}

bool HasRegDeleteKeyEx() {
  OsVersion version{};
  return GetOsVersion(&version) && version.major >= 6;
}

ErrorCode RegDeleteKeyEx(RegRoot root, const std::wstring& path, uint32_t view) {
  return DeleteKey(sim::KeyFolder(root, path, view));
}

}  // namespace os
