#include "app/log_start.h"
#include "sleep/battery.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/app_state.h"
#include "core/log.h"
#include "sim/machine/batteries.h"
#include "sim/machine/clock.h"
#include "sim/machine/console.h"
#include "sim/machine/settings.h"
#include "sim/support/sim_machine.h"
#include "sleep/run_summary.h"

namespace {

TEST(BatteryRecordsTest, TheChargeStateShownIsTheFirstThatApplies) {
  const struct {
    uint32_t powerState;
    const char* text;
  } kCases[] = {
      {kBatteryCharging | kBatteryPowerOnLine, "charging\n"},
      {kBatteryCharging | kBatteryCritical, "charging\n"},
      {kBatteryDischarging | kBatteryCritical, "critical\n"},
      {kBatteryCritical | kBatteryPowerOnLine, "critical\n"},
      {kBatteryDischarging, "discharging\n"},
      {kBatteryDischarging | kBatteryPowerOnLine, "discharging\n"},
      {kBatteryPowerOnLine, "charged\n"},
      {0, "unknown\n"},
      {0x10, "unknown\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.powerState);
    EXPECT_STREQ(ChargeStateText(ChargeStateOf(c.powerState)), c.text);
  }
}

TEST(BatteryRecordsTest, RecordsHaveThePublishedLayouts) {
  EXPECT_EQ(BuildBatteryInformationQuery(0x01020304),
            (std::vector<uint8_t>{4, 3, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(BuildBatteryWaitStatus(0xA0B0C0D0),
            (std::vector<uint8_t>{0xD0, 0xC0, 0xB0, 0xA0, 0, 0, 0, 0, 0, 0,
                                  0,    0,    0,    0,    0, 0, 0, 0, 0, 0}));
  uint8_t information[kBatteryInformationSize] = {};
  information[3] = 0xA0;                       // system battery, short term
  information[12] = 0xFF;                      // designed capacity: not used
  information[16] = 0x50, information[17] = 0xC3;  // 50000 mWh
  BatteryInformation parsed = ParseBatteryInformation(information);
  EXPECT_EQ(parsed.capabilities, kBatterySystemBattery | kBatteryIsShortTerm);
  EXPECT_EQ(parsed.fullChargedCapacity, 50000u);
  uint8_t status[kBatteryStatusSize] = {0x0A, 0, 0, 0, 0x40, 0x9C, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
  BatteryStatus parsedStatus = ParseBatteryStatus(status);
  EXPECT_EQ(parsedStatus.powerState, kBatteryDischarging | kBatteryCritical);
  EXPECT_EQ(parsedStatus.capacity, 40000u);
}

class BatteryTest : public simtest::SimMachineTest {
 protected:
  void TearDown() override { CloseLog(); }
};

sim::SimBattery Battery(uint32_t full, uint32_t remaining, int32_t rate, bool online,
                        const char* kind = "system", const char* fail = "") {
  sim::SimBattery battery;
  battery.fullCapacity = full;
  battery.remainingCapacity = remaining;
  battery.rateMw = rate;
  battery.online = online;
  battery.kind = kind;
  battery.fail = fail;
  return battery;
}

TEST_F(BatteryTest, TheStateComesFromTheLastBatteryThatAnswered) {
  const BatteryStatus kUntouchedStatus{0xDEAD, 0xBEEF};
  const BatteryInformation kUntouchedInformation{0xCAFE, 0xF00D};
  const sim::SimBattery discharging = Battery(50000, 40000, 3000, false);
  const sim::SimBattery onLine = Battery(30000, 30000, 0, true);
  const struct {
    const char* description;
    std::vector<sim::SimBattery> batteries;
    uint32_t flags;
    BatteryStatus status;
    BatteryInformation information;
  } kCases[] = {
      {"no battery", {}, 0, kUntouchedStatus, kUntouchedInformation},
      {"one discharging", {discharging}, kHasBattery | kOnBattery,
       {kBatteryDischarging, 40000}, {kBatterySystemBattery, 50000}},
      {"one on external power", {onLine}, kHasBattery, {kBatteryPowerOnLine, 30000},
       {kBatterySystemBattery, 30000}},
      {"the last one gives the numbers, any one external power", {onLine, discharging},
       kHasBattery, {kBatteryDischarging, 40000}, {kBatterySystemBattery, 50000}},
      {"a UPS is no battery of the machine", {Battery(9000, 9000, 0, true, "short_term")}, 0,
       {kBatteryPowerOnLine, 9000}, {kBatterySystemBattery | kBatteryIsShortTerm, 9000}},
      {"not a system battery: no status asked", {Battery(7000, 700, 5, false, "other")}, 0,
       kUntouchedStatus, {0, 7000}},
      {"no tag: skipped", {discharging, Battery(1, 1, 0, true, "system", "tag")},
       kHasBattery | kOnBattery, {kBatteryDischarging, 40000}, {kBatterySystemBattery, 50000}},
      {"tag 0: skipped", {Battery(1, 1, 0, true, "system", "zero_tag")}, 0, kUntouchedStatus,
       kUntouchedInformation},
      {"no information: skipped", {Battery(1, 1, 0, true, "system", "information")}, 0,
       kUntouchedStatus, kUntouchedInformation},
      {"no status: a battery still", {Battery(60000, 1, 0, true, "system", "status")},
       kHasBattery | kOnBattery, kUntouchedStatus, {kBatterySystemBattery, 60000}},
      {"cannot be enumerated: skipped",
       {discharging, Battery(1, 1, 0, true, "system", "enumerate")},
       kHasBattery | kOnBattery, {kBatteryDischarging, 40000}, {kBatterySystemBattery, 50000}},
      {"no detail: skipped", {Battery(1, 1, 0, true, "system", "detail"), discharging},
       kHasBattery | kOnBattery, {kBatteryDischarging, 40000}, {kBatterySystemBattery, 50000}},
      {"cannot be opened: skipped", {Battery(1, 1, 0, true, "system", "open"), discharging},
       kHasBattery | kOnBattery, {kBatteryDischarging, 40000}, {kBatterySystemBattery, 50000}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.description);
    simtest::StartFreshMachine();
    sim::SetBatteries(c.batteries);
    BatteryStatus status = kUntouchedStatus;
    BatteryInformation information = kUntouchedInformation;
    EXPECT_EQ(QueryBatteryState(&status, &information), c.flags);
    EXPECT_EQ(status.powerState, c.status.powerState);
    EXPECT_EQ(status.capacity, c.status.capacity);
    EXPECT_EQ(information.capabilities, c.information.capabilities);
    EXPECT_EQ(information.fullChargedCapacity, c.information.fullChargedCapacity);
  }
}

TEST_F(BatteryTest, NoBatteryInterfacesMeansNoBattery) {
  sim::SetBatteries({Battery(50000, 40000, 3000, false)});
  sim::SetSetting(sim::kBatterySetErrorSetting, "13");
  uint32_t remaining = 1;
  uint32_t full = 1;
  ReadBatteryCapacity(&remaining, &full);
  EXPECT_EQ(remaining, 0u);
  EXPECT_EQ(full, 0u);
}

TEST_F(BatteryTest, TheChargeDrainsAsTheClockRuns) {
  sim::SetBatteries({Battery(50000, 40000, 3600, false)});
  uint32_t remaining = 0;
  uint32_t full = 0;
  ReadBatteryCapacity(&remaining, &full);
  EXPECT_EQ(remaining, 40000u);
  EXPECT_EQ(full, 50000u);
  sim::AdvanceMs(3600000);
  ReadBatteryCapacity(&remaining, &full);
  EXPECT_EQ(remaining, 36400u);
  sim::AdvanceMs(100 * 3600000ULL);
  ReadBatteryCapacity(&remaining, &full);
  EXPECT_EQ(remaining, 0u) << "empty, and no further";
}

TEST_F(BatteryTest, TheStatusLineNamesTheChargeState) {
  auto critical = Battery(50000, 1000, 3000, false);
  critical.criticalCapacity = 2500;
  const struct {
    const char* description;
    std::vector<sim::SimBattery> batteries;
    int32_t result;
    std::string console;
  } kCases[] = {
      {"no battery", {}, 0, "{red}No battery present.\n{normal}"},
      {"discharging", {Battery(50000, 40000, 3000, false)}, 1,
       "Battery status: discharging\n"},
      {"discharging and critical", {critical}, 0, "Battery status: critical\n"},
      {"charging on external power", {Battery(50000, 40000, -3000, true)}, 0,
       "Battery status: charging\n"},
      {"full on external power", {Battery(50000, 50000, 0, true)}, 0,
       "Battery status: charged\n"},
      {"neither", {Battery(50000, 50000, 0, false)}, 0, "Battery status: unknown\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.description);
    simtest::StartFreshMachine();
    sim::SetBatteries(c.batteries);
    EXPECT_EQ(PrintBatteryStatus(), c.result);
    EXPECT_EQ(sim::ConsoleTranscript(), c.console);
  }
}

TEST_F(BatteryTest, TheStateWordHasItsOwnTimeInTheLog) {
  sim::SetBatteries({Battery(50000, 40000, 3000, false)});
  OpenLogForStart(2);
  PrintBatteryStatus();
  std::string log = simtest::ReadMachineFile(AppState.LogFileName);
  EXPECT_NE(log.find("[09:30:00.log] Battery status: [09:30:00.log] discharging\r\n"),
            std::string::npos)
      << log;
}

TEST_F(BatteryTest, TheSummaryShowsDurationAndConsumption) {
  const struct {
    const char* description;
    uint32_t before;
    uint32_t after;
    uint32_t full;
    int32_t seconds;
    std::string console;
  } kCases[] = {
      {"a day and a bit, a twentieth used", 8000, 7500, 10000, 93784,
       "Test Duration: 1 days 2 hours 3 minutes 4 seconds\n"
       "Power consumption information:\n"
       "MaxCapacity: 10000 mWh\n"
       "RemainingCapacity befor test: 8000 mWh (80.00%)\n"
       "RemainingCapacity after test: 7500 mWh (75.00%)\n"
       "Power Consumption Percentage: 500 mWh / 10000 mWh (5.00%)\n\n"},
      {"charge gained: no consumption line", 7500, 8000, 10000, 59,
       "Test Duration: 0 days 0 hours 0 minutes 59 seconds\n"
       "Power consumption information:\n"
       "MaxCapacity: 10000 mWh\n"
       "RemainingCapacity befor test: 7500 mWh (75.00%)\n"
       "RemainingCapacity after test: 8000 mWh (80.00%)\n"},
      {"nothing used", 5000, 5000, 10000, 3600,
       "Test Duration: 0 days 1 hours 0 minutes 0 seconds\n"
       "Power consumption information:\n"
       "MaxCapacity: 10000 mWh\n"
       "RemainingCapacity befor test: 5000 mWh (50.00%)\n"
       "RemainingCapacity after test: 5000 mWh (50.00%)\n"
       "Power Consumption Percentage: 0 mWh / 10000 mWh (0.00%)\n\n"},
      {"no battery: no shares to show", 0, 0, 0, 120,
       "Test Duration: 0 days 0 hours 2 minutes 0 seconds\n"
       "Power consumption information:\n"
       "MaxCapacity: 0 mWh\n"
       "RemainingCapacity befor test: 0 mWh (n/a: no full-charge capacity)\n"
       "RemainingCapacity after test: 0 mWh (n/a: no full-charge capacity)\n"
       "Power Consumption Percentage: 0 mWh / 0 mWh (n/a: no full-charge capacity)\n\n"},
      // 50,000,000 x 100 wraps in 32 bits to 705,032,704, and 30,000,000 x
      // 100 as a signed product to -1,294,967,296: the shares are of the
      // 32-bit products, as they always were.
      {"32-bit products", 50000000, 20000000, 50000000, 0,
       "Test Duration: 0 days 0 hours 0 minutes 0 seconds\n"
       "Power consumption information:\n"
       "MaxCapacity: 50000000 mWh\n"
       "RemainingCapacity befor test: 50000000 mWh (14.10%)\n"
       "RemainingCapacity after test: 20000000 mWh (40.00%)\n"
       "Power Consumption Percentage: 30000000 mWh / 50000000 mWh (-25.90%)\n\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.description);
    sim::ClearConsoleTranscript();
    PrintRunSummary(c.before, c.after, c.full, c.seconds);
    EXPECT_EQ(sim::ConsoleTranscript(), c.console);
  }
}

}  // namespace
