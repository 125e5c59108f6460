#include "platform/acpi_blocks.h"

#include <string>

#include "core/text_case.h"
#include "os/little_endian.h"

namespace {

constexpr uint32_t kInputSignature = 2;
constexpr uint16_t kIntegerArgument = 0;
constexpr uint16_t kIntegerLength = 4;
constexpr size_t kResultEntryOffset = 12;

void PutUint16(std::vector<uint8_t>* bytes, uint16_t value) {
  bytes->push_back(static_cast<uint8_t>(value));
  bytes->push_back(static_cast<uint8_t>(value >> 8));
}

void PutUint32(std::vector<uint8_t>* bytes, uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) {
    bytes->push_back(static_cast<uint8_t>(value >> shift));
  }
}

uint16_t Uint16At(const uint8_t* bytes) {
  return static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
}

}  // namespace

AcpiDeviceKind FindAcpiDeviceKind(const std::vector<os::SystemClassDevice>& devices) {
  for (const os::SystemClassDevice& device : devices) {
    if (!device.enumeratorRead || device.enumerator != L"ACPI") continue;
    if (!device.instanceIdRead) continue;
    std::wstring id = UpperCaseAscii(device.instanceId);
    if (id.find(L"ACPI\\ZRK0100") != std::wstring::npos) return kZrkAcpiDevice;
    if (id == L"ACPI\\PNP0C14\\ZRK" || id == L"ACPI\\PNP0C14\\VESKWMI") return kWmiAcpiDevice;
  }
  return kNoAcpiDevice;
}

std::vector<uint8_t> BuildAcpiArgumentEntry(uint32_t value) {
  std::vector<uint8_t> entry;
  PutUint16(&entry, kIntegerArgument);
  PutUint16(&entry, kIntegerLength);
  PutUint32(&entry, value);
  return entry;
}

std::vector<uint8_t> BuildAcpiInputBlock(uint32_t methodId, uint32_t argument, bool host64,
                                         uint32_t entryAddress) {
  std::vector<uint8_t> block;
  PutUint32(&block, kInputSignature);
  PutUint32(&block, methodId);
  PutUint32(&block, 1);
  PutUint32(&block, static_cast<uint32_t>(kAcpiArgumentEntrySize));
  if (host64) {
    std::vector<uint8_t> entry = BuildAcpiArgumentEntry(argument);
    block.insert(block.end(), entry.begin(), entry.end());
  } else {
    PutUint32(&block, entryAddress);
  }
  return block;
}

uint32_t AcpiResultValue(const uint8_t* output) {
  const uint8_t* entry = output + kResultEntryOffset;
  uint16_t length = Uint16At(entry + 2);
  size_t occupied = length <= 4 ? 8 : static_cast<size_t>(length) + 4;
  if (occupied > kLongestAcceptedResultEntry) return 0;
  return GetLittleEndian32(entry + 4);
}
