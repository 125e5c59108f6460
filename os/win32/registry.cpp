#include "os/registry.h"

#include "os/win32/scoped_handle.h"
#include "os/win32/windows_api.h"

namespace os {

class RegKeyImpl {
 public:
  explicit RegKeyImpl(HKEY key) : key_(key) {}
  HKEY key() const { return key_.Get(); }

 private:
  win32::ScopedRegKey key_;
};

RegKey::RegKey() = default;
RegKey::RegKey(RegKeyImpl* impl) : impl_(impl) {}
RegKey::RegKey(RegKey&&) noexcept = default;
RegKey& RegKey::operator=(RegKey&&) noexcept = default;
RegKey::~RegKey() = default;

bool RegKey::IsOpen() const { return impl_ != nullptr; }
void RegKey::Close() { impl_.reset(); }

namespace {

HKEY RootKey(RegRoot root) {
  return root == RegRoot::LocalMachine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
}

// A failed open leaves the caller's key closed rather than pointing at
// whatever it held before.
ErrorCode Adopt(LONG result, HKEY handle, RegKey* key) {
  *key = result == ERROR_SUCCESS ? RegKey(new RegKeyImpl(handle)) : RegKey();
  return result;
}

using RegDeleteKeyExFunction = LONG(WINAPI*)(HKEY, LPCWSTR, REGSAM, DWORD);

// Windows XP's advapi32 has no RegDeleteKeyExW.
RegDeleteKeyExFunction FindRegDeleteKeyEx() {
  static const RegDeleteKeyExFunction function =
      win32::LookUpFunction<RegDeleteKeyExFunction>(L"advapi32", "RegDeleteKeyExW");
  return function;
}

}  // namespace

ErrorCode RegOpenKey(RegRoot root, const std::wstring& path, uint32_t access, RegKey* key) {
  HKEY handle = nullptr;
  LONG result = RegOpenKeyExW(RootKey(root), path.c_str(), 0, access, &handle);
  return Adopt(result, handle, key);
}

ErrorCode RegCreateKey(RegRoot root, const std::wstring& path, uint32_t access, RegKey* key) {
  HKEY handle = nullptr;
  LONG result = RegCreateKeyExW(RootKey(root), path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                access, nullptr, &handle, nullptr);
  return Adopt(result, handle, key);
}

ErrorCode RegQueryValue(const RegKey& key, const std::wstring& name, uint32_t* type, void* data,
                   uint32_t* size) {
  if (!key.IsOpen()) return ERROR_INVALID_HANDLE;
  // DWORD and uint32_t are different types to the compiler here. The size
  // goes in and comes back as the system left it; the type is reported
  // whenever the value exists.
  DWORD valueType = REG_NONE;
  DWORD valueSize = size != nullptr ? *size : 0;
  LONG result = RegQueryValueExW(key.impl()->key(), name.c_str(), nullptr,
                                 type != nullptr ? &valueType : nullptr,
                                 static_cast<BYTE*>(data), size != nullptr ? &valueSize : nullptr);
  if (type != nullptr && (result == ERROR_SUCCESS || result == ERROR_MORE_DATA)) {
    *type = valueType;
  }
  if (size != nullptr) *size = valueSize;
  return result;
}

ErrorCode RegSetValue(const RegKey& key, const std::wstring& name, uint32_t type, const void* data,
                 uint32_t size) {
  if (!key.IsOpen()) return ERROR_INVALID_HANDLE;
  return RegSetValueExW(key.impl()->key(), name.c_str(), 0, type, static_cast<const BYTE*>(data),
                        size);
}

ErrorCode RegRemoveValue(const RegKey& key, const std::wstring& name) {
  if (!key.IsOpen()) return ERROR_INVALID_HANDLE;
  return RegDeleteValueW(key.impl()->key(), name.c_str());
}

ErrorCode RegFlush(const RegKey& key) {
  if (!key.IsOpen()) return ERROR_INVALID_HANDLE;
  return RegFlushKey(key.impl()->key());
}

ErrorCode RegDeleteKey(RegRoot root, const std::wstring& path) {
  return RegDeleteKeyW(RootKey(root), path.c_str());
}

bool HasRegDeleteKeyEx() { return FindRegDeleteKeyEx() != nullptr; }

ErrorCode RegDeleteKeyEx(RegRoot root, const std::wstring& path, uint32_t view) {
  RegDeleteKeyExFunction function = FindRegDeleteKeyEx();
  if (function == nullptr) return ERROR_CALL_NOT_IMPLEMENTED;
  return function(RootKey(root), path.c_str(), view, 0);
}

}  // namespace os
