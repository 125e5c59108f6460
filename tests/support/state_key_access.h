// The state key as tests set it up and look at it: directly through the
// registry seam, as VireoCheck, an operator or a damaged disk would leave it.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/registry_values.h"
#include "os/registry.h"
#include "state/state_key.h"

namespace statekey {

inline void WriteValue(const std::wstring& name, uint32_t type, const std::string& bytes,
                       uint32_t access = StateKeyAccess()) {
  os::RegKey key;
  ASSERT_EQ(os::RegCreateKey(os::RegRoot::LocalMachine, kStateKeyPath, access, &key), 0);
  ASSERT_EQ(os::RegSetValue(key, name, type, bytes.data(), static_cast<uint32_t>(bytes.size())), 0);
}

inline void WriteDword(const std::wstring& name, int32_t value) {
  WriteValue(name, os::kRegDword, EncodeDword(static_cast<uint32_t>(value)));
}

inline bool Exists(uint32_t access = StateKeyAccess()) {
  os::RegKey key;
  return os::RegOpenKey(os::RegRoot::LocalMachine, kStateKeyPath, access, &key) == 0;
}

inline std::string Hex(const std::string& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text;
  for (unsigned char c : bytes) {
    text += kDigits[c >> 4];
    text += kDigits[c & 15];
  }
  return text;
}

// "absent", or the value's type and bytes as "type:hex".
inline std::string Value(const std::wstring& name) {
  os::RegKey key;
  if (os::RegOpenKey(os::RegRoot::LocalMachine, kStateKeyPath, StateKeyAccess(), &key) != 0) {
    return "no key";
  }
  uint32_t type = 0;
  uint32_t size = 0;
  if (os::RegQueryValue(key, name, &type, nullptr, &size) != 0) return "absent";
  std::string bytes(size, '\0');
  if (size > 0 && os::RegQueryValue(key, name, &type, &bytes[0], &size) != 0) return "unreadable";
  return std::to_string(type) + ":" + Hex(bytes);
}

// A REG_DWORD as Value shows it.
inline std::string Dword(int32_t value) {
  return "4:" + Hex(EncodeDword(static_cast<uint32_t>(value)));
}

}  // namespace statekey
