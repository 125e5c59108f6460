#include "app/log_start.h"
#include "state/test_state.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "bootcount/boot_counter.h"
#include "core/app_state.h"
#include "core/log.h"
#include "core/log_stream.h"
#include "sim/machine/console.h"
#include "sim/machine/process_exit.h"
#include "sim/machine/power_cut.h"
#include "sim/machine/programs.h"
#include "sim/machine/registry_store.h"
#include "sim/machine/restarts.h"
#include "sim/machine/settings.h"
#include "sim/machine/windows_paths.h"
#include "sim/machine/write_cache.h"
#include "sim/support/sim_machine.h"
#include "support/config_text.h"
#include "support/program_runs.h"
#include "support/state_key_access.h"

namespace {

using statekey::Dword;

constexpr uint32_t kRegQword = 11;

class TestStateTest : public simtest::SimMachineTest {
 protected:
  void SetUp() override {
    SimMachineTest::SetUp();
    sim::PlaceFile(L"C:\\Vireo\\TaskScheduler.exe");
    // Every "Press Enter" of these tests is answered; none reaches the
    // terminal.
    sim::TypeKeys("\n\n\n");
  }
  void TearDown() override { CloseLog(); }
};

TestConfig RebootTestOfThreeCycles() {
  TestConfig config;
  config.RebootEnabled = 1;
  config.Cycle = 3;
  return config;
}

TEST_F(TestStateTest, FirstSaveOfARebootTestHoldsExactlyItsValuesInTheNativeView) {
  const struct {
    const char* arch;
    uint32_t otherView;  // 0: the machine has one view only
  } kMachines[] = {{"x64", os::kKeyAllAccess | os::kKeyWow64_32Key}, {"x86", 0}};
  const std::wstring logName = L"C:\\Vireo\\logs1\\Vireo_20140630_093000.log";
  ASSERT_EQ(logName.size(), 40u);
  for (const auto& machine : kMachines) {
    SCOPED_TRACE(machine.arch);
    simtest::StartFreshMachine();
    sim::SetSetting("arch", machine.arch);
    AppState.IsWow64 = os::IsWow64Process();
    logName.copy(AppState.LogFileName, logName.size());
    AppState.LogFileName[logName.size()] = L'\0';

    SaveTestState(RebootTestOfThreeCycles(), 1);

    const struct {
      const wchar_t* name;
      std::string expected;
    } kValues[] = {
        {L"RebootEnabled", Dword(1)},
        {L"S5Enabled", "absent"},
        {L"SleepTime", "absent"},
        {L"Hybrid", "absent"},
        {L"Manual", "absent"},
        {L"UseShutdown", Dword(1)},
        {L"CheckDeviceEnabled", Dword(1)},
        {L"RescanEnabled", Dword(0)},
        {L"CheckDeviceFailContinue", Dword(0)},
        {L"Cycle", Dword(3)},
        {L"TestCount", Dword(1)},
        {L"NonSleepTime", Dword(60)},
        {L"DelayTime", Dword(30)},
        {L"SkipEnabled", "absent"},
        // 40 characters and the terminating NUL, two bytes each.
        {L"LogFileName", "1:" + statekey::Hex(EncodeRegSz(logName))},
        {L"Factory", Dword(0)},
        {L"RebootCount", "absent"},
    };
    for (const auto& value : kValues) {
      SCOPED_TRACE(std::string(value.name, value.name + std::wcslen(value.name)));
      EXPECT_EQ(statekey::Value(value.name), value.expected);
    }
    EXPECT_EQ(statekey::Value(L"LogFileName").size(), 2u + 82 * 2);
    if (machine.otherView != 0) {
      EXPECT_FALSE(statekey::Exists(machine.otherView));
    }
    EXPECT_EQ(sim::ConsoleTranscript(), "");
  }
}

TEST_F(TestStateTest, SaveGoesOnPastEveryValueThatCannotBeWritten) {
  sim::SetSetting("admin", "0");  // HKLM cannot be written
  SaveTestState(RebootTestOfThreeCycles(), 1);
  std::string expected = "{red}Create key fail\n{normal}";
  // RebootEnabled, the eight values every test saves, LogFileName, Factory.
  for (int i = 0; i < 11; ++i) expected += "Can not reserve parameters\n";
  EXPECT_EQ(sim::ConsoleTranscript(), expected);
}

TEST_F(TestStateTest, SavedTestsLoadBackAsTheyWereSaved) {
  const struct {
    const char* description;
    std::function<void(TestConfig*)> test;  // from the defaults
    uint8_t factory;
    int32_t count;
    std::function<void(TestConfig*)> loaded;  // from all zeros
    std::string echo;
  } kCases[] = {
      {"reboot only: nothing of S5 is stored or echoed",
       [](TestConfig* c) {
         c->RebootEnabled = 1;
         c->Cycle = 3;
       },
       0, 1,
       [](TestConfig* c) {
         c->RebootEnabled = 1;
         c->UseShutdown = 1;
         c->CheckDeviceEnabled = 1;
         c->Cycle = 3;
         c->NonSleepTime = 60;
         c->DelayTime = 30;
       },
       "\nRebootEnabled: 1\n"
       "CheckDeviceEnabled: 1\n"
       "RescanEnabled: 0\n"
       "CheckDeviceFailContinue: 0\n"
       "Cycle: 3\n"
       "TestCount: 1\n"
       "NonSleepTime: 60\n"
       "UseShutdown: 1\n"
       "DelayTime: 30\n"
       "RebootCount: 1\n"
       "FactoryMode: 0\n\n"},
      {"S5 with hybrid shutdown; fields that are not stored come back 0",
       [](TestConfig* c) {
         c->S5Enabled = 1;
         c->CsEnabled = 1;
         c->UseShutdown = 0;
         c->SleepTime = 45;
         c->CheckDeviceEnabled = 0;
         c->RescanEnabled = 1;
         c->CheckDeviceFailContinue = 1;
         c->SkipEnabled = 1;
         c->Cycle = 5;
         c->NonSleepTime = 90;
         c->DelayTime = 20;
         c->TotalMinutes = 100;
       },
       1, 2,
       [](TestConfig* c) {
         c->S5Enabled = 1;
         c->SleepTime = 45;
         c->Hybrid = 1;
         c->RescanEnabled = 1;
         c->CheckDeviceFailContinue = 1;
         c->SkipEnabled = 1;
         c->Cycle = 5;
         c->NonSleepTime = 90;
         c->DelayTime = 20;
       },
       "\nS5Enabled: 1\n"
       "CheckDeviceEnabled: 0\n"
       "RescanEnabled: 1\n"
       "CheckDeviceFailContinue: 1\n"
       "Cycle: 5\n"
       "TestCount: 2\n"
       "NonSleepTime: 90\n"
       "SleepTime: 45\n"
       "Manual: 0\n"
       "Hybrid: 1\n"
       "UseShutdown: 0\n"
       "DelayTime: 20\n"
       "SkipEnabled: 1\n"
       "RebootCount: 2\n"
       "FactoryMode: 1\n\n"},
      {"manual S5 does not read Hybrid",
       [](TestConfig* c) {
         c->S5Enabled = 1;
         c->Manual = 1;
         c->Cycle = 4;
       },
       0, 4,
       [](TestConfig* c) {
         c->S5Enabled = 1;
         c->Manual = 1;
         c->UseShutdown = 1;
         c->CheckDeviceEnabled = 1;
         c->SleepTime = 60;
         c->Cycle = 4;
         c->NonSleepTime = 60;
         c->DelayTime = 30;
       },
       "\nS5Enabled: 1\n"
       "CheckDeviceEnabled: 1\n"
       "RescanEnabled: 0\n"
       "CheckDeviceFailContinue: 0\n"
       "Cycle: 4\n"
       "TestCount: 4\n"
       "NonSleepTime: 60\n"
       "SleepTime: 60\n"
       "Manual: 1\n"
       "UseShutdown: 1\n"
       "DelayTime: 30\n"
       "RebootCount: 4\n"
       "FactoryMode: 0\n\n"},
      {"reboot and S5 together; negative numbers echo as unsigned",
       [](TestConfig* c) {
         c->RebootEnabled = 1;
         c->S5Enabled = 1;
         c->Cycle = -1;
       },
       0, 1,
       [](TestConfig* c) {
         c->RebootEnabled = 1;
         c->S5Enabled = 1;
         c->Hybrid = 1;
         c->UseShutdown = 1;
         c->CheckDeviceEnabled = 1;
         c->SleepTime = 60;
         c->Cycle = -1;
         c->NonSleepTime = 60;
         c->DelayTime = 30;
       },
       "\nRebootEnabled: 1\n"
       "\nS5Enabled: 1\n"
       "CheckDeviceEnabled: 1\n"
       "RescanEnabled: 0\n"
       "CheckDeviceFailContinue: 0\n"
       "Cycle: 4294967295\n"
       "TestCount: 1\n"
       "NonSleepTime: 60\n"
       "SleepTime: 60\n"
       "Manual: 0\n"
       "Hybrid: 1\n"
       "UseShutdown: 1\n"
       "DelayTime: 30\n"
       "RebootCount: 1\n"
       "FactoryMode: 0\n\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.description);
    simtest::StartFreshMachine();
    TestConfig test;
    c.test(&test);
    AppState.FactoryMode = c.factory;
    SaveTestState(test, c.count);
    statekey::WriteDword(L"RebootCount", c.count);  // as VireoCheck counts the boot
    AppState.FactoryMode = 0;

    TestConfig loaded;
    TestConfig expected = ZeroTestConfig();
    c.loaded(&expected);
    int32_t count = 0;
    EXPECT_EQ(LoadTestState(&loaded, &count), 1);
    EXPECT_EQ(ConfigText(loaded), ConfigText(expected));
    EXPECT_EQ(count, c.count);
    EXPECT_EQ(AppState.FactoryMode, c.factory);
    EXPECT_EQ(sim::ConsoleTranscript(), c.echo);
  }
}

TEST_F(TestStateTest, NoKeyLoadsNothingAndSaysNothing) {
  TestConfig loaded;
  int32_t count = 9;
  EXPECT_EQ(LoadTestState(&loaded, &count), 0);
  EXPECT_EQ(ConfigText(loaded), ConfigText(ZeroTestConfig()));
  EXPECT_EQ(count, 9);
  EXPECT_EQ(sim::ConsoleTranscript(), "");
}

// A complete automatic S5 state in the order the values are read, with the
// echo line of each.
struct StateValue {
  const wchar_t* name;
  int32_t value;
  const char* echo;
};
const StateValue kS5State[] = {
    {L"S5Enabled", 1, "\nS5Enabled: 1\n"},
    {L"CheckDeviceEnabled", 1, "CheckDeviceEnabled: 1\n"},
    {L"RescanEnabled", 0, "RescanEnabled: 0\n"},
    {L"CheckDeviceFailContinue", 0, "CheckDeviceFailContinue: 0\n"},
    {L"Cycle", 5, "Cycle: 5\n"},
    {L"TestCount", 4, "TestCount: 4\n"},
    {L"NonSleepTime", 60, "NonSleepTime: 60\n"},
    {L"SleepTime", 60, "SleepTime: 60\n"},
    {L"Manual", 0, "Manual: 0\n"},
    {L"Hybrid", 1, "Hybrid: 1\n"},
    {L"UseShutdown", 1, "UseShutdown: 1\n"},
    {L"DelayTime", 30, "DelayTime: 30\n"},
    {L"SkipEnabled", 1, "SkipEnabled: 1\n"},
    {L"RebootCount", 4, "RebootCount: 4\n"},
    {L"Factory", 0, "FactoryMode: 0\n\n"},
};

TEST_F(TestStateTest, AMissingRequiredValueStopsTheResumeQuietly) {
  const std::string kNothingReadable = "\nCan not read parameter from register table\n";
  for (const StateValue& missing : kS5State) {
    std::string name(missing.name, missing.name + std::wcslen(missing.name));
    SCOPED_TRACE(name);
    simtest::StartFreshMachine();
    std::string echoBefore;
    bool countRead = false;
    for (const StateValue& value : kS5State) {
      if (&value == &missing) break;
      echoBefore += value.echo;
      if (std::wstring(value.name) == L"TestCount") countRead = true;
    }
    for (const StateValue& value : kS5State) {
      if (&value != &missing) statekey::WriteDword(value.name, value.value);
    }

    TestConfig loaded;
    int32_t count = 0;
    int32_t result = LoadTestState(&loaded, &count);
    if (name == "SkipEnabled") {
      // The one optional value: its absence means 0.
      std::string echo;
      for (const StateValue& value : kS5State) {
        if (&value != &missing) echo += value.echo;
      }
      EXPECT_EQ(result, 1);
      EXPECT_EQ(loaded.SkipEnabled, 0);
      EXPECT_EQ(sim::ConsoleTranscript(), echo);
      continue;
    }
    EXPECT_EQ(result, 0);
    // The count is kept from the moment it was read.
    EXPECT_EQ(count, countRead ? 4 : 0);
    if (name == "S5Enabled" || name == "CheckDeviceEnabled") {
      // Neither scenario flag read; without CheckDeviceEnabled no value is.
      EXPECT_EQ(sim::ConsoleTranscript(), kNothingReadable);
    } else {
      EXPECT_EQ(sim::ConsoleTranscript(), echoBefore);
    }
  }
}

TEST_F(TestStateTest, ADamagedValueIsNeverTakenForATest) {
  const struct {
    const char* description;
    const wchar_t* name;
    uint32_t type;
    std::string bytes;
  } kCases[] = {
      {"Cycle as a string", L"Cycle", os::kRegSz, EncodeRegSz(L"3")},
      {"Cycle of eight bytes", L"Cycle", os::kRegDword, EncodeDword(3) + EncodeDword(0)},
      {"TestCount of two bytes", L"TestCount", os::kRegDword, std::string("\x01\x00", 2)},
      {"RebootEnabled as binary", L"RebootEnabled", os::kRegBinary, EncodeDword(1)},
      {"CheckDeviceEnabled as a string", L"CheckDeviceEnabled", os::kRegSz, EncodeRegSz(L"1")},
      {"S5Enabled empty", L"S5Enabled", os::kRegDword, ""},
      {"SkipEnabled as a string", L"SkipEnabled", os::kRegSz, EncodeRegSz(L"1")},
      // A count of another type is no count: neither a match nor a mismatch.
      {"RebootCount as a QWORD", L"RebootCount", kRegQword, EncodeDword(4) + EncodeDword(0)},
      {"RebootCount as a string", L"RebootCount", os::kRegSz, EncodeRegSz(L"7")},
      {"Factory of eight bytes", L"Factory", os::kRegDword, EncodeDword(1) + EncodeDword(1)},
      // A flag is 0 or 1: another number would turn on a switch the test
      // never had, or make a flag read as on in one place and off in another.
      {"S5Enabled of 2", L"S5Enabled", os::kRegDword, EncodeDword(2)},
      {"Hybrid of 0xFFFFFFFF", L"Hybrid", os::kRegDword, EncodeDword(0xFFFFFFFF)},
      {"Manual of 2", L"Manual", os::kRegDword, EncodeDword(2)},
      {"UseShutdown of 7", L"UseShutdown", os::kRegDword, EncodeDword(7)},
      {"CheckDeviceFailContinue of 256", L"CheckDeviceFailContinue", os::kRegDword,
       EncodeDword(256)},
      {"SkipEnabled of 2", L"SkipEnabled", os::kRegDword, EncodeDword(2)},
      {"Factory of 257", L"Factory", os::kRegDword, EncodeDword(257)},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.description);
    simtest::StartFreshMachine();
    for (const StateValue& value : kS5State) statekey::WriteDword(value.name, value.value);
    statekey::WriteValue(c.name, c.type, c.bytes);

    TestConfig loaded;
    int32_t count = 0;
    EXPECT_EQ(LoadTestState(&loaded, &count), 0);
    std::string console = sim::ConsoleTranscript();
    std::string message = "{red}The saved value " +
                          std::string(c.name, c.name + std::wcslen(c.name)) +
                          " is damaged, the saved test can not be resumed.\n{normal}";
    EXPECT_NE(console.find(message), std::string::npos) << console;
    EXPECT_EQ(console.find("mismacth"), std::string::npos) << console;
    EXPECT_TRUE(statekey::Exists());
  }
}

// The reboot test of a "/r /s5 -c 2" run after its second restart, on the
// disk: the run's whole configuration, the boots counted.
TestConfig SaveCompletedRebootTestOfARunWithS5() {
  TestConfig run;
  run.RebootEnabled = 1;
  run.S5Enabled = 1;
  run.Cycle = 2;
  SaveTestState(run, 2);
  statekey::WriteDword(L"RebootCount", 2);
  sim::WriteOutCache();
  return run;
}

// The machine loses power, boots, and VireoCheck counts the boot.
void LosePowerAndCountTheBoot() {
  EXPECT_EQ(simtest::ExitCodeOf([] { sim::GoDown(sim::Down::PowerLoss); }),
            sim::kEndedByShutdown);
  sim::BootMachine();
  CountBoot();
}

TEST_F(TestStateTest, TheHandOverLeavesTheS5TestDueAtItsFirstRestart) {
  TestConfig run = SaveCompletedRebootTestOfARunWithS5();
  const uint64_t now = 0x01D0945A12345678;
  HandOverToS5Test(now);

  const struct {
    const wchar_t* name;
    std::string expected;
  } kValues[] = {
      {L"RebootEnabled", "absent"},
      {L"S5Enabled", Dword(1)},
      {L"TestCount", Dword(1)},
      {L"RebootCount", Dword(0)},
      {L"RestartRequested", "3:785634125a94d001"},
      {L"Cycle", Dword(2)},
      {L"SleepTime", Dword(60)},
      {L"Hybrid", Dword(1)},
      {L"Manual", Dword(0)},
  };
  for (const auto& value : kValues) {
    SCOPED_TRACE(std::string(value.name, value.name + std::wcslen(value.name)));
    EXPECT_EQ(statekey::Value(value.name), value.expected);
  }
  EXPECT_EQ(sim::ConsoleTranscript(), "");

  // A power loss now is the S5 test's first restart, as any other
  // unplanned boot after its save would be.
  LosePowerAndCountTheBoot();
  TestConfig loaded;
  int32_t count = 0;
  ASSERT_TRUE(LoadTestState(&loaded, &count));
  // The run's S5 settings, as an S5 test alone saves them.
  TestConfig expected = ZeroTestConfig();
  expected.S5Enabled = 1;
  expected.UseShutdown = run.UseShutdown;
  expected.CheckDeviceEnabled = run.CheckDeviceEnabled;
  expected.Cycle = run.Cycle;
  expected.NonSleepTime = run.NonSleepTime;
  expected.SleepTime = run.SleepTime;
  expected.DelayTime = run.DelayTime;
  expected.Hybrid = run.Hybrid;
  EXPECT_EQ(ConfigText(loaded), ConfigText(expected));
  EXPECT_EQ(count, 1);
}

TEST_F(TestStateTest, AHandOverWithoutASavedRebootTestLeavesNoKey) {
  HandOverToS5Test(0x01D0945A12345678);
  EXPECT_FALSE(statekey::Exists());
  EXPECT_EQ(sim::ConsoleTranscript(), "");
}

// The registry's lazy writer may carry any of the hand-over's changes out
// before its flush. Whichever it did, the next start never resumes the
// reboot test, nor the S5 test from a count it did not save: it ends on the
// counts.
TEST_F(TestStateTest, APowerLossDuringTheHandOverEndsOnTheCounts) {
  int cuts = 0;
  for (int write = 1;; ++write) {
    SCOPED_TRACE("power lost at write " + std::to_string(write));
    simtest::StartFreshMachine();
    sim::TypeKeys("\n");
    SaveCompletedRebootTestOfARunWithS5();
    sim::SetSetting(sim::kRegistryLazyWriterSetting, "eager");
    sim::SetSetting(sim::kPowerLossSetting, std::to_string(write));
    std::optional<uint32_t> cut = simtest::ExitCodeOf([] { HandOverToS5Test(0x01D0945A12345678); });
    if (!cut) break;  // every write of the hand-over has had its cut
    ++cuts;
    EXPECT_EQ(*cut, sim::kEndedByShutdown);
    sim::BootMachine();
    CountBoot();
    TestConfig loaded;
    int32_t count = 0;
    EXPECT_EQ(simtest::ExitCodeOf([&] { LoadTestState(&loaded, &count); }), 0xFFFFFFFFu)
        << ConfigText(loaded) << " resumed at " << count;
    EXPECT_NE(sim::ConsoleTranscript().find("mismacth"), std::string::npos);
  }
  EXPECT_GE(cuts, 4) << "the request, the count, the kind and the boot count";
}

TEST_F(TestStateTest, CountMismatchCleansUpAndEndsWithMinusOne) {
  for (const StateValue& value : kS5State) statekey::WriteDword(value.name, value.value);
  statekey::WriteDword(L"TestCount", 3);
  statekey::WriteDword(L"RebootCount", 4);  // an extra, unplanned boot
  OpenLogForStart(2);
  std::wstring logName = AppState.LogFileName;

  TestConfig loaded;
  int32_t count = 0;
  try {
    LoadTestState(&loaded, &count);
    FAIL() << "a mismatch returned";
  } catch (const sim::ProcessExit& exit) {
    EXPECT_EQ(exit.code, 0xFFFFFFFFu);
  }

  EXPECT_FALSE(statekey::Exists());
  auto launches = sim::Launches();
  ASSERT_EQ(launches.size(), 1u);
  EXPECT_EQ(launches[0].directory, L"C:\\Vireo\\");
  EXPECT_EQ(launches[0].program, L"C:\\Vireo\\TaskScheduler.exe");
  EXPECT_EQ(launches[0].parameters, L"/remove");
  EXPECT_FALSE(launches[0].show);

  const std::string echo =
      "\nS5Enabled: 1\nCheckDeviceEnabled: 1\nRescanEnabled: 0\nCheckDeviceFailContinue: 0\n"
      "Cycle: 5\nTestCount: 3\nNonSleepTime: 60\nSleepTime: 60\nManual: 0\nHybrid: 1\n"
      "UseShutdown: 1\nDelayTime: 30\nSkipEnabled: 1\nRebootCount: 4\n";
  const std::string mismatch =
      "Test count and reboot count mismacth, maybe the system reboots abnormally\n";
  EXPECT_EQ(sim::ConsoleTranscript(), echo + "{red}" + mismatch +
                                          "{normal}RestoreBootToScreen\nNo need to restore"
                                          "Press Enter to exit.\n");
  // The log closes before the clean-up: its last line is the mismatch.
  std::string log = simtest::ReadMachineFile(logName);
  const std::string lastLine = "] " + ToTextMode(mismatch);
  ASSERT_GE(log.size(), lastLine.size());
  EXPECT_EQ(log.substr(log.size() - lastLine.size()), lastLine);
  // One "Press Enter" answered: two of the three typed keys are left.
  EXPECT_EQ(os::ReadStdInChar(), '\n');
  EXPECT_EQ(os::ReadStdInChar(), '\n');
}

TEST_F(TestStateTest, DeleteRemovesTheKeyFromTheNativeView) {
  const struct {
    const char* description;
    const char* arch;
    const char* version;
    bool alsoInThe32BitView;
    int32_t result;
  } kCases[] = {
      // The process's own (32-bit) view holds no key, so that deletion fails.
      {"64-bit Windows 8", "x64", "6.2.9200", false, 0},
      {"64-bit Windows 8, a key in each view", "x64", "6.2.9200", true, 1},
      // The view flag names the same key, already gone.
      {"32-bit Windows 8", "x86", "6.2.9200", false, 0},
      {"32-bit Windows XP: no extended delete", "x86", "5.1.2600", false, 1},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.description);
    simtest::StartFreshMachine();
    sim::SetSetting("arch", c.arch);
    sim::SetSetting("version", c.version);
    AppState.IsWow64 = os::IsWow64Process();
    SaveTestState(RebootTestOfThreeCycles(), 1);
    const uint32_t k32BitView = os::kKeyAllAccess | os::kKeyWow64_32Key;
    if (c.alsoInThe32BitView)
      statekey::WriteValue(L"Cycle", os::kRegDword, EncodeDword(1), k32BitView);

    EXPECT_EQ(DeleteTestState(), c.result);
    EXPECT_FALSE(statekey::Exists());
    EXPECT_FALSE(statekey::Exists(k32BitView));
  }
}

}  // namespace
