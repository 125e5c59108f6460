#include "app/log_start.h"
#include "core/log.h"

#include <gtest/gtest.h>

#include <string>

#include "core/app_state.h"
#include "core/registry_values.h"
#include "os/registry.h"
#include "sim/machine/clock.h"
#include "sim/machine/console.h"
#include "sim/machine/settings.h"
#include "sim/machine/windows_paths.h"
#include "sim/support/sim_machine.h"
#include "state/state_key.h"

namespace {

using simtest::ReadMachineFile;

class LogTest : public simtest::SimMachineTest {
 protected:
  void SetUp() override {
    SimMachineTest::SetUp();
    sim::SetLocalTime({2014, 6, 30, 9, 30, 5, 0});
  }
  void TearDown() override { CloseLog(); }

  void SaveLogFileName(const std::wstring& name, uint32_t access = 0) {
    os::RegKey key;
    ASSERT_EQ(os::RegCreateKey(os::RegRoot::LocalMachine, kStateKeyPath,
                               access != 0 ? access : StateKeyAccess(), &key),
              0);
    std::string bytes = EncodeRegSz(name);
    ASSERT_EQ(os::RegSetValue(key, L"LogFileName", os::kRegSz, bytes.data(),
                              static_cast<uint32_t>(bytes.size())),
              0);
  }
};

TEST_F(LogTest, FreshStartCreatesTheTimeStampedLogBesideTheProgram) {
  OpenLogForStart(3);
  LogLine("Count: %ld\n", 3);
  LogLine("\nS4 test: %s\n", "Enabled");
  CloseLog();
  EXPECT_STREQ(AppState.LogFileName, L"C:\\Vireo\\Vireo_20140630_093005.log");
  EXPECT_EQ(ReadMachineFile(L"C:\\Vireo\\Vireo_20140630_093005.log"),
            "[09:30:05.log] Count: 3\r\n"
            "[09:30:05.log] \r\nS4 test: Enabled\r\n");
}

TEST_F(LogTest, ConsoleGetsTheMessageWithoutTimeAndAllOfIt) {
  OpenLogForStart(2);
  std::string longMessage(600, 'x');
  LogLine("%s", longMessage);
  CloseLog();
  EXPECT_EQ(sim::ConsoleTranscript(), longMessage);
  std::string logged = ReadMachineFile(AppState.LogFileName);
  EXPECT_EQ(logged, "[09:30:05.log] " + std::string(511, 'x'));
}

TEST_F(LogTest, LinesAfterCloseReachTheConsoleOnly) {
  OpenLogForStart(2);
  LogLine("logged\n");
  CloseLog();
  LogLine("console only\n");
  EXPECT_EQ(ReadMachineFile(AppState.LogFileName), "[09:30:05.log] logged\r\n");
  EXPECT_EQ(sim::ConsoleTranscript(), "logged\nconsole only\n");
}

TEST_F(LogTest, RedMessagesAreFramedByTheTwoAttributes) {
  LogRed("Create key fail\n");
  EXPECT_EQ(sim::ConsoleTranscript(), "{red}Create key fail\n{normal}");
}

TEST_F(LogTest, StartWithoutArgumentsAppendsToTheSavedLog) {
  sim::PlaceFile(L"C:\\Vireo\\Vireo_20140629_120000.log", "[12:00:00.log] earlier\r\n");
  SaveLogFileName(L"C:\\Vireo\\Vireo_20140629_120000.log");
  OpenLogForStart(1);
  LogLine("resumed\n");
  CloseLog();
  EXPECT_EQ(ReadMachineFile(L"C:\\Vireo\\Vireo_20140629_120000.log"),
            "[12:00:00.log] earlier\r\n"
            "[09:30:05.log] \r\n"
            "[09:30:05.log] resumed\r\n");
  EXPECT_EQ(sim::ConsoleTranscript(),
            "LogFileName: C:\\Vireo\\Vireo_20140629_120000.log\n\nresumed\n");
  EXPECT_EQ(ReadMachineFile(L"C:\\Vireo\\Vireo_20140630_093005.log"), "");
}

TEST_F(LogTest, StartWithArgumentsIgnoresTheSavedLog) {
  SaveLogFileName(L"C:\\Vireo\\old.log");
  OpenLogForStart(2);
  CloseLog();
  EXPECT_STREQ(AppState.LogFileName, L"C:\\Vireo\\Vireo_20140630_093005.log");
}

TEST_F(LogTest, SavedNameInTheOtherRegistryViewIsNotSeen) {
  // A 32-bit program on 64-bit Windows keeps its state in the native view.
  SaveLogFileName(L"C:\\Vireo\\wrong-view.log", os::kKeyAllAccess | os::kKeyWow64_32Key);
  OpenLogForStart(1);
  CloseLog();
  EXPECT_STREQ(AppState.LogFileName, L"C:\\Vireo\\Vireo_20140630_093005.log");
}

TEST_F(LogTest, UnusableSavedNameStillGivesTheRunALog) {
  const struct {
    const char* description;
    std::wstring savedName;
  } kCases[] = {
      {"too long for the 260-character buffer", L"C:\\" + std::wstring(300, L'a') + L".log"},
      {"empty", L""},
      {"folder that does not exist", L"C:\\Gone\\Vireo_20140629_120000.log"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.description);
    SaveLogFileName(c.savedName);
    OpenLogForStart(1);
    LogLine("kept\n");
    CloseLog();
    EXPECT_STREQ(AppState.LogFileName, L"C:\\Vireo\\Vireo_20140630_093005.log");
    EXPECT_EQ(ReadMachineFile(L"C:\\Vireo\\Vireo_20140630_093005.log"), "[09:30:05.log] kept\r\n");
  }
}

TEST_F(LogTest, SavedNameOfTheWrongTypeIsNotUsed) {
  os::RegKey key;
  ASSERT_EQ(os::RegCreateKey(os::RegRoot::LocalMachine, kStateKeyPath, StateKeyAccess(), &key), 0);
  std::string dword = EncodeDword(7);
  ASSERT_EQ(os::RegSetValue(key, L"LogFileName", os::kRegDword, dword.data(), 4), 0);
  OpenLogForStart(1);
  CloseLog();
  EXPECT_STREQ(AppState.LogFileName, L"C:\\Vireo\\Vireo_20140630_093005.log");
}

TEST_F(LogTest, LogThatCannotBeCreatedLeavesTheConsoleAlone) {
  sim::SetSetting("module", "C:\\Missing\\Vireo.exe");
  OpenLogForStart(2);
  LogLine("still shown\n");
  EXPECT_FALSE(AppState.LogEnabled());
  EXPECT_EQ(sim::ConsoleTranscript(), "still shown\n");
}

TEST_F(LogTest, TwoRunsInOneSecondShareTheNameAndTheSecondTruncates) {
  OpenLogForStart(2);
  LogLine("first run\n");
  CloseLog();
  OpenLogForStart(2);
  LogLine("second run\n");
  CloseLog();
  EXPECT_EQ(ReadMachineFile(L"C:\\Vireo\\Vireo_20140630_093005.log"),
            "[09:30:05.log] second run\r\n");
}

}  // namespace
