// Registry seam. Results are Win32 error codes (0 is success) so that the
// callers can follow the registry's own rules for sizes and missing values.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "os/errors.h"

namespace os {

enum class RegRoot { LocalMachine, CurrentUser };

constexpr uint32_t kKeyAllAccess = 0xF003F;
constexpr uint32_t kKeyQueryValue = 0x0001;
constexpr uint32_t kKeyWow64_64Key = 0x0100;
constexpr uint32_t kKeyWow64_32Key = 0x0200;

constexpr uint32_t kRegSz = 1;
constexpr uint32_t kRegExpandSz = 2;
constexpr uint32_t kRegBinary = 3;
constexpr uint32_t kRegDword = 4;

constexpr ErrorCode kErrorSuccess = 0;
constexpr ErrorCode kErrorFileNotFound = 2;
constexpr ErrorCode kErrorMoreData = 234;

class RegKeyImpl;

// An open registry key that closes itself.
class RegKey {
 public:
  RegKey();
  explicit RegKey(RegKeyImpl* impl);
  RegKey(RegKey&&) noexcept;
  RegKey& operator=(RegKey&&) noexcept;
  ~RegKey();

  bool IsOpen() const;
  void Close();
  RegKeyImpl* impl() const { return impl_.get(); }

 private:
  std::unique_ptr<RegKeyImpl> impl_;
};

ErrorCode RegOpenKey(RegRoot root, const std::wstring& path, uint32_t access, RegKey* key);
ErrorCode RegCreateKey(RegRoot root, const std::wstring& path, uint32_t access, RegKey* key);

// RegQueryValueExW: with data null only the size is reported; with a buffer
// smaller than the value ERROR_MORE_DATA and the needed size come back.
// type may be null.
ErrorCode RegQueryValue(const RegKey& key, const std::wstring& name, uint32_t* type, void* data,
                   uint32_t* size);
ErrorCode RegSetValue(const RegKey& key, const std::wstring& name, uint32_t type, const void* data,
                 uint32_t size);

// RegDeleteValueW (named otherwise: windows.h makes RegDeleteValue a macro):
// ERROR_FILE_NOT_FOUND when the key has no such value. Like a value set, the
// deletion reaches the disk with the next flush.
ErrorCode RegRemoveValue(const RegKey& key, const std::wstring& name);

// RegFlushKey: the values set so far reach the disk (the registry otherwise
// writes them out lazily, a few seconds later, and a power loss in between
// takes them). It writes out the key's whole hive.
ErrorCode RegFlush(const RegKey& key);

// RegDeleteKeyW: the process's own registry view.
ErrorCode RegDeleteKey(RegRoot root, const std::wstring& path);
// RegDeleteKeyExW with a view flag, where the system has it; false when not.
bool HasRegDeleteKeyEx();
ErrorCode RegDeleteKeyEx(RegRoot root, const std::wstring& path, uint32_t view);

}  // namespace os
