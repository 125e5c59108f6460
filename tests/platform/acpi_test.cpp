#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/launch.h"
#include "core/log.h"
#include "platform/acpi_blocks.h"
#include "platform/acpi_device.h"
#include "sim/machine/acpi_control_device.h"
#include "sim/machine/console.h"
#include "sim/machine/settings.h"
#include "sim/support/sim_machine.h"

namespace {

using Bytes = std::vector<uint8_t>;

TEST(AcpiBlocksTest, InputBlocksAreLaidOutForTheHost) {
  const struct {
    const char* description;
    bool host64;
    Bytes expected;
  } kCases[] = {
      {"32-bit Windows: the entry's address", false,
       {0x02, 0, 0, 0,  0x44, 0x53, 0x54, 0x53,  0x01, 0, 0, 0,  0x08, 0, 0, 0,
        0x78, 0x56, 0x34, 0x12}},
      {"64-bit Windows: the entry inline", true,
       {0x02, 0, 0, 0,  0x44, 0x53, 0x54, 0x53,  0x01, 0, 0, 0,  0x08, 0, 0, 0,
        0x00, 0x00, 0x04, 0x00,  0x55, 0x00, 0x12, 0x00}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.description);
    EXPECT_EQ(BuildAcpiInputBlock(0x53545344, 0x00120055, c.host64, 0x12345678), c.expected);
  }
  EXPECT_EQ(BuildAcpiArgumentEntry(0xA1B2C3D4),
            (Bytes{0x00, 0x00, 0x04, 0x00, 0xD4, 0xC3, 0xB2, 0xA1}));
}

TEST(AcpiBlocksTest, TheFirstResultEntryIsAcceptedUpToAHundredBytes) {
  const struct {
    const char* description;
    uint16_t length;
    uint32_t expected;
  } kCases[] = {
      {"integer", 4, 0x00010001},
      {"shorter than an integer still occupies 8 bytes", 1, 0x00010001},
      {"a buffer of 96 bytes occupies 100", 96, 0x00010001},
      {"a buffer of 97 bytes occupies 101", 97, 0},
      {"the longest length", 0xFFFF, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.description);
    uint8_t output[kAcpiOutputSize] = {};
    std::memset(output, 0xEE, 8);  // the two words before the count are not read
    output[8] = 1;
    output[14] = static_cast<uint8_t>(c.length);
    output[15] = static_cast<uint8_t>(c.length >> 8);
    output[16] = 0x01;
    output[18] = 0x01;
    EXPECT_EQ(AcpiResultValue(output), c.expected);
  }
}

TEST(AcpiBlocksTest, TheControlDeviceNodeIsFoundByItsInstanceId) {
  auto device = [](const wchar_t* enumerator, const wchar_t* id) {
    os::SystemClassDevice d;
    d.enumeratorRead = enumerator != nullptr;
    d.enumerator = enumerator != nullptr ? enumerator : L"";
    d.instanceIdRead = id != nullptr;
    d.instanceId = id != nullptr ? id : L"";
    return d;
  };
  const struct {
    const char* description;
    std::vector<os::SystemClassDevice> devices;
    AcpiDeviceKind kind;
  } kCases[] = {
      {"no system devices", {}, kNoAcpiDevice},
      {"the control device", {device(L"ACPI", L"ACPI\\ZRK0100\\0")}, kZrkAcpiDevice},
      {"its id anywhere, in any case", {device(L"ACPI", L"x\\acpi\\zrk0100\\5")}, kZrkAcpiDevice},
      {"the maker's WMI node", {device(L"ACPI", L"ACPI\\PNP0C14\\ZRK")}, kWmiAcpiDevice},
      {"the other WMI node, lower case", {device(L"ACPI", L"acpi\\pnp0c14\\veskwmi")},
       kWmiAcpiDevice},
      {"a WMI node with more behind", {device(L"ACPI", L"ACPI\\PNP0C14\\ZRK1")}, kNoAcpiDevice},
      {"another enumerator", {device(L"ROOT", L"ACPI\\ZRK0100\\0")}, kNoAcpiDevice},
      {"enumerator in lower case", {device(L"acpi", L"ACPI\\ZRK0100\\0")}, kNoAcpiDevice},
      {"enumerator unreadable", {device(nullptr, L"ACPI\\ZRK0100\\0")}, kNoAcpiDevice},
      {"instance id unreadable", {device(L"ACPI", nullptr)}, kNoAcpiDevice},
      {"the first match counts",
       {device(L"ACPI", L"ACPI\\PNP0C0D\\0"), device(L"ACPI", L"ACPI\\PNP0C14\\VESKWMI"),
        device(L"ACPI", L"ACPI\\ZRK0100\\0")},
       kWmiAcpiDevice},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.description);
    EXPECT_EQ(FindAcpiDeviceKind(c.devices), c.kind);
  }
}

class AcpiDeviceTest : public simtest::SimMachineTest {
 protected:
  void SetUp() override {
    SimMachineTest::SetUp();
    CloseAcpiControlDevice();
  }
  void TearDown() override {
    CloseAcpiControlDevice();
    CloseLog();
  }
};

TEST_F(AcpiDeviceTest, WakeSupportIsBitSixteenOfTheDevicesAnswer) {
  const struct {
    const char* description;
    const char* arch;
    const wchar_t* node;  // nullptr: no control device installed
    bool wake;
    const char* methodError;
    int32_t supported;
    std::string console;
  } kCases[] = {
      {"wake supported", "x64", L"ACPI\\ZRK0100\\0", true, "0", 1, ""},
      {"wake supported, 32-bit Windows", "x86", L"ACPI\\ZRK0100\\0", true, "0", 1, ""},
      {"through the WMI node", "x64", L"ACPI\\PNP0C14\\ZRK", true, "0", 1, ""},
      {"bit 16 clear", "x64", L"ACPI\\ZRK0100\\0", false, "0", 0, ""},
      {"no control device", "x64", nullptr, true, "0", 0,
       "{red}Initial ZRK ACPI device fail.\n{normal}"},
      {"device but no node: refused without an I/O control", "x64", L"", true, "0", 0,
       "{red}execute wmi 0x00120055 method fail:0x0\n{normal}"},
      {"the I/O control fails", "x64", L"ACPI\\ZRK0100\\0", true, "31", 0,
       "{red}execute wmi 0x00120055 method fail:0x1f\n{normal}"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.description);
    SetUp();
    sim::SetSetting("arch", c.arch);
    if (c.node != nullptr) sim::InstallAcpiControlDevice(c.node, c.wake);
    sim::SetSetting(sim::kAcpiMethodErrorSetting, c.methodError);
    EXPECT_EQ(QueryWakeSupport(), c.supported);
    EXPECT_EQ(sim::ConsoleTranscript(), c.console);
    // Closed after a call that succeeded, left open after one that failed.
    bool called = c.console.empty();
    EXPECT_EQ(CloseAcpiControlDevice(), !called && c.node != nullptr);
  }
}

TEST_F(AcpiDeviceTest, TheDriverRejectsTheBlockOfTheOtherArchitecture) {
  sim::InstallAcpiControlDevice(L"ACPI\\ZRK0100\\0", true);
  ASSERT_TRUE(OpenAcpiControlDevice());
  // Opened as a 32-bit process on 64-bit Windows, now facing a 32-bit driver.
  sim::SetSetting("arch", "x86");
  uint32_t result = 0xFFFFFFFF;
  EXPECT_FALSE(CallAcpiMethod(0x53545344, 0x00120055, &result));
  EXPECT_EQ(result, 0u);
  EXPECT_EQ(AcpiControlLastError(), 87u);
}

TEST_F(AcpiDeviceTest, AnotherDevicePathCanBeOpened) {
  sim::InstallAcpiControlDevice(L"ACPI\\ZRK0100\\0", true);
  EXPECT_FALSE(OpenAcpiControlDevice(L"\\\\.\\NoSuchDevice"));
  EXPECT_FALSE(CloseAcpiControlDevice());
  uint32_t result = 0;
  EXPECT_FALSE(CallAcpiMethod(0x53545344, 0x00120055, &result));
  EXPECT_TRUE(OpenAcpiControlDevice(L"\\\\.\\zrkacpi"));
  EXPECT_TRUE(CallAcpiMethod(0x53545344, 0x00120055, &result));
  EXPECT_EQ(result, 0x00010001u);
  EXPECT_TRUE(CallAcpiMethod(0x53545344, 0x00120056, &result)) << "another argument";
  EXPECT_EQ(result, 0u);
  EXPECT_TRUE(CloseAcpiControlDevice());
  EXPECT_FALSE(CloseAcpiControlDevice());
}

}  // namespace
