// What the program sends to the ACPI control device and reads back from it,
// as bytes: the method-call input blocks, the result in the output block,
// and which system device node marks the control device.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "os/device_classes.h"

// Device type 0x22, function 0x901, METHOD_BUFFERED, any access.
constexpr uint32_t kAcpiMethodCallControl = 0x222404;
constexpr uint32_t kAcpiOutputSize = 768;
constexpr size_t kAcpiArgumentEntrySize = 8;
constexpr size_t kLongestAcceptedResultEntry = 100;

// 0: no control device node, 1: an "ACPI\ZRK0100" node, 2: one of the two
// WMI nodes.
enum AcpiDeviceKind : int32_t {
  kNoAcpiDevice = 0,
  kZrkAcpiDevice = 1,
  kWmiAcpiDevice = 2,
};

// The kind of the first system device that is a control device node.
AcpiDeviceKind FindAcpiDeviceKind(const std::vector<os::SystemClassDevice>& devices);

// One integer argument: 16-bit type 0, 16-bit length 4, the value.
std::vector<uint8_t> BuildAcpiArgumentEntry(uint32_t value);

// On 32-bit Windows the block carries the address of the argument entry (20
// bytes); a 32-bit process on 64-bit Windows puts the entry inline (24
// bytes), as the 64-bit driver cannot follow a 32-bit address.
std::vector<uint8_t> BuildAcpiInputBlock(uint32_t methodId, uint32_t argument, bool host64,
                                         uint32_t entryAddress);

// The 32-bit value of the first result entry, or 0 when that entry would
// occupy more than 100 bytes. output holds kAcpiOutputSize bytes.
uint32_t AcpiResultValue(const uint8_t* output);
