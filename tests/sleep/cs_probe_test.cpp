#include "sleep/cs_probe.h"

#include <gtest/gtest.h>

#include <string>

#include "core/log.h"
#include "os/power_capabilities.h"
#include "sim/machine/console.h"
#include "sim/machine/last_error.h"
#include "sim/machine/power_capabilities.h"
#include "sim/machine/settings.h"
#include "sim/support/sim_machine.h"

namespace {

TEST(CsProbeRecordTest, OnlyTheAoAcByteCounts) {
  uint8_t record[os::kPowerCapabilitiesSize] = {};
  EXPECT_FALSE(SupportsConnectedStandby(record));
  for (uint32_t i = 0; i < os::kPowerCapabilitiesSize; ++i) record[i] = 0xFF;
  record[20] = 0;
  EXPECT_FALSE(SupportsConnectedStandby(record)) << "every other field set";
  record[20] = 1;
  EXPECT_TRUE(SupportsConnectedStandby(record));
}

class CsProbeTest : public simtest::SimMachineTest {
 protected:
  void TearDown() override { CloseLog(); }
};

TEST_F(CsProbeTest, TheProbeNeedsWindows8AndAoAc) {
  const std::string kWindows8 = "Windows Version: 6.2.9200\nFound Windows 8.\n";
  const struct {
    const char* description;
    const char* version;
    const char* aoac;
    const char* status;
    int32_t result;
    std::string console;
  } kCases[] = {
      {"Windows 8 on a connected-standby platform", "6.2.9200", "1", "0", 1,
       kWindows8 + "Connected Standby is enabled\n"},
      {"Windows 8 without AoAc", "6.2.9200", "0", "0", 0,
       kWindows8 + "{red}Connected Standby is NOT enabled\n{normal}"},
      {"Windows 8.1", "6.3.9600", "1", "0", 0,
       "Windows Version: 6.3.9600\n{red}Doesn't look like this is running on Windows 8.  "
       "Connected-Standby is not supported.\n{normal}"},
      {"Windows 10", "10.0.19045", "1", "0", 0,
       "Windows Version: 10.0.19045\n{red}Doesn't look like this is running on Windows 8.  "
       "Connected-Standby is not supported.\n{normal}"},
      {"Windows 7", "6.1.7601", "1", "0", 0,
       "Windows Version: 6.1.7601\n{red}Doesn't look like this is running on Windows 8.  "
       "Connected-Standby is not supported.\n{normal}"},
      {"the power manager fails: a signed status", "6.2.9200", "1", "0xC0000023", 0,
       kWindows8 + "{red}CallNtPowerInformation returned: -1073741789\n{normal}"
                   "{red}Call to CallNTPowerInformation failed. GetLastError: 0\n{normal}"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.description);
    simtest::StartFreshMachine();
    sim::SetLastError(0);
    sim::SetSetting("version", c.version);
    sim::SetSetting(sim::kAoAcSetting, c.aoac);
    sim::SetSetting(sim::kPowerInformationStatusSetting, c.status);
    EXPECT_EQ(CheckConnectedStandby(), c.result);
    EXPECT_EQ(sim::ConsoleTranscript(), c.console);
  }
}

TEST_F(CsProbeTest, AFailedVersionCallEndsTheProbe) {
  sim::SetSetting("version", "unknown");
  sim::SetLastError(87);
  EXPECT_EQ(CheckConnectedStandby(), 0);
  EXPECT_EQ(sim::ConsoleTranscript(), "{red}GetVersionEx failed.  GetLastError: 87\n{normal}");
}

}  // namespace
