#include "core/registry_values.h"

#include "os/little_endian.h"

std::string EncodeDword(uint32_t value) {
  uint8_t bytes[4];
  PutLittleEndian32(bytes, value);
  return std::string(reinterpret_cast<const char*>(bytes), 4);
}

std::string EncodeRegSz(const std::wstring& text) {
  std::string bytes;
  bytes.reserve((text.size() + 1) * 2);
  for (wchar_t c : text) {
    uint32_t unit = static_cast<uint32_t>(c) & 0xFFFF;
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  bytes.append(2, '\0');
  return bytes;
}

std::wstring DecodeRegSz(const std::string& bytes) {
  std::wstring text;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    uint32_t unit = static_cast<unsigned char>(bytes[i]) |
                    static_cast<uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
    if (unit == 0) break;
    text += static_cast<wchar_t>(unit);
  }
  return text;
}

namespace {

bool ReadStringOfType(const os::RegKey& key, const std::wstring& name, size_t maxChars,
                      bool expandableToo, std::wstring* text, uint32_t* type) {
  uint32_t size = 0;
  if (os::RegQueryValue(key, name, type, nullptr, &size) != os::kErrorSuccess) return false;
  auto acceptable = [&] {
    return *type == os::kRegSz || (expandableToo && *type == os::kRegExpandSz);
  };
  if (!acceptable() || size > maxChars * 2) return false;
  std::string bytes(size, '\0');
  if (os::RegQueryValue(key, name, type, &bytes[0], &size) != os::kErrorSuccess) return false;
  if (!acceptable()) return false;
  bytes.resize(size);
  *text = DecodeRegSz(bytes);
  return text->size() < maxChars;
}

}  // namespace

bool ReadStringValue(const os::RegKey& key, const std::wstring& name, size_t maxChars,
                     std::wstring* text) {
  uint32_t type = 0;
  return ReadStringOfType(key, name, maxChars, false, text, &type);
}

bool ReadStringOrExpandable(const os::RegKey& key, const std::wstring& name, size_t maxChars,
                            std::wstring* text, uint32_t* type) {
  return ReadStringOfType(key, name, maxChars, true, text, type);
}

DwordRead ReadDwordValue(const os::RegKey& key, const std::wstring& name, uint32_t* value) {
  uint32_t type = 0;
  uint32_t size = 0;
  if (os::RegQueryValue(key, name, &type, nullptr, &size) != os::kErrorSuccess) {
    return DwordRead::Missing;
  }
  if (type != os::kRegDword || size != 4) return DwordRead::Damaged;
  uint8_t bytes[4] = {};
  size = sizeof bytes;
  os::ErrorCode result = os::RegQueryValue(key, name, &type, bytes, &size);
  // The value may have changed between the two queries.
  if (result == os::kErrorMoreData) return DwordRead::Damaged;
  if (result != os::kErrorSuccess) return DwordRead::Missing;
  if (type != os::kRegDword || size != 4) return DwordRead::Damaged;
  *value = GetLittleEndian32(bytes);
  return DwordRead::Read;
}
