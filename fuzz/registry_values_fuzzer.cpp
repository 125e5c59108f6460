// One registry value of any type and bytes, read as the program reads its
// numbers and strings: the input's first byte is the type, the second the
// longest string accepted, the rest the value's bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/registry_values.h"
#include "os/little_endian.h"
#include "os/registry.h"
#include "fuzz/support/expect.h"
#include "fuzz/support/fuzz_machine.h"

namespace {

constexpr wchar_t kKeyPath[] = L"SOFTWARE\\VireoFuzz";

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzmachine::Prepare();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const uint32_t type = data[0];
  const size_t maxChars = data[1];
  const std::string bytes(reinterpret_cast<const char*>(data + 2), size - 2);
  DecodeRegSz(bytes);

  fuzzmachine::StartFreshMachine();
  os::RegKey key;
  if (os::RegCreateKey(os::RegRoot::LocalMachine, kKeyPath, os::kKeyAllAccess, &key) != 0) {
    return 0;
  }
  if (os::RegSetValue(key, L"Value", type, bytes.data(), static_cast<uint32_t>(bytes.size())) != 0) {
    return 0;
  }
  // Only a four-byte REG_DWORD is a number, and it is those four bytes.
  uint32_t number = 0;
  const bool dword = type == os::kRegDword && bytes.size() == 4;
  const DwordRead read = ReadDwordValue(key, L"Value", &number);
  FUZZ_EXPECT(read == (dword ? DwordRead::Read : DwordRead::Damaged));
  if (dword) FUZZ_EXPECT(number == GetLittleEndian32(data + 2));
  FUZZ_EXPECT(ReadDwordValue(key, L"Absent", &number) == DwordRead::Missing);

  // A string read fits its buffer with the terminator and stops at a NUL.
  std::wstring text;
  if (ReadStringValue(key, L"Value", maxChars, &text)) {
    FUZZ_EXPECT(type == os::kRegSz);
    FUZZ_EXPECT(text.size() < maxChars);
    FUZZ_EXPECT(text.find(L'\0') == std::wstring::npos);
  }
  return 0;
}
