#include "sleep/hibernate.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "core/log.h"
#include "devices/device_list_support.h"
#include "devices/list_files.h"
#include "os/clock.h"
#include "sim/machine/clock.h"
#include "sim/machine/console.h"
#include "sim/machine/device_table.h"
#include "sim/machine/power_requests.h"
#include "sim/machine/programs.h"
#include "sim/machine/settings.h"
#include "sim/machine/wake_timers.h"
#include "sim/machine/windows_paths.h"
#include "sim/support/sim_machine.h"

namespace {

using Strings = std::vector<std::string>;

class HibernateTest : public simtest::SimMachineTest {
 protected:
  void SetUp() override {
    SimMachineTest::SetUp();
    config_ = TestConfig();
    config_.S4Enabled = 1;
    config_.CheckDeviceEnabled = 0;
    config_.DelayTime = 0;
    // Nobody comes by to wake the machine: only a timer ends a hibernation
    // in good time.
    sim::SetSetting("hibernation_seconds", "86400");
    sim::PlaceFile(L"C:\\Windows\\System32\\shutdown.exe");
  }
  void TearDown() override { CloseLog(); }

  void Run() { RunHibernateTest(config_, os::TickCount64()); }

  TestConfig config_;
};

// The console with each line's own date and time replaced by "<date>".
std::string Undated(std::string console) {
  for (size_t at = 0; (at = console.find("2014-", at)) != std::string::npos;) {
    console.replace(at, 19, "<date>");
  }
  return console;
}

TEST_F(HibernateTest, NoCycleNoHibernation) {
  for (int32_t cycles : {0, -1, -2147483647 - 1}) {
    SCOPED_TRACE(cycles);
    SetUp();
    config_.Cycle = cycles;
    Run();
    EXPECT_EQ(sim::ConsoleTranscript(), "");
    EXPECT_TRUE(sim::Launches().empty());
    EXPECT_TRUE(sim::PowerRequests().empty());
  }
}

TEST_F(HibernateTest, TheTimerWakesTheMachineAfterTheSleepTime) {
  config_.UseShutdown = 0;
  config_.Cycle = 2;
  config_.SleepTime = 60;
  config_.NonSleepTime = 90;
  Run();
  EXPECT_EQ(sim::ConsoleTranscript(),
            "2014-06-30 09:30:00\tEntering S4, Count = 1\n"
            "Waiting for 60 seconds...\n"
            "Timer was signaled.\n"
            "2014-06-30 09:31:00\tExiting S4\n"
            "2014-06-30 09:32:30\tEntering S4, Count = 2\n"
            "Waiting for 60 seconds...\n"
            "Timer was signaled.\n"
            "2014-06-30 09:33:30\tExiting S4\n"
            "S4 test complete.\n");
  const std::string hibernation[] = {"SetWaitableTimer due=-600000000 period=0 resume=1",
                                     "SetSuspendState hibernate=1 force=1 disableWakeEvents=0",
                                     "SetThreadExecutionState 0x00000003"};
  Strings expected(std::begin(hibernation), std::end(hibernation));
  expected.insert(expected.end(), std::begin(hibernation), std::end(hibernation));
  EXPECT_EQ(sim::PowerRequests(), expected);
  EXPECT_TRUE(sim::Launches().empty());
}

TEST_F(HibernateTest, ShutdownExeHibernatesWithoutAWakeSource) {
  config_.UseShutdown = 1;
  config_.Cycle = 1;
  Run();
  EXPECT_EQ(Undated(sim::ConsoleTranscript()),
            "<date>\tEntering S4, Count = 1\n"
            "Hibernate the local computer.\n"
            "<date>\tExiting S4\n"
            "S4 test complete.\n");
  std::vector<sim::Launch> launches = sim::Launches();
  ASSERT_EQ(launches.size(), 1u);
  EXPECT_EQ(launches[0].directory, L"");
  EXPECT_EQ(launches[0].program, L"C:\\Windows\\System32\\shutdown.exe");
  EXPECT_EQ(launches[0].parameters, L"/h");
  EXPECT_FALSE(launches[0].show);
  EXPECT_TRUE(sim::PowerRequests().empty()) << "no timer is armed on this path";
}

TEST_F(HibernateTest, TimerFailuresAreReportedAndTheCycleGoesOn) {
  const struct {
    const char* description;
    const char* fail;
    std::string console;
    Strings requests;
  } kCases[] = {
      {"timer not created", "create",
       "{red}CreateWaitableTimer failed (8)\n{normal}", {}},
      {"timer not armed", "set",
       "Waiting for 60 seconds...\n{red}SetWaitableTimer failed (87)\n{normal}",
       {"SetWaitableTimer due=-600000000 period=0 resume=1"}},
      {"wait failed", "wait",
       "Waiting for 60 seconds...\n{red}WaitForSingleObject failed (6)\n{normal}",
       {"SetWaitableTimer due=-600000000 period=0 resume=1",
        "SetSuspendState hibernate=1 force=1 disableWakeEvents=0",
        "SetThreadExecutionState 0x00000003"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.description);
    SetUp();
    sim::SetSetting(sim::kWakeTimerFailSetting, c.fail);
    config_.UseShutdown = 0;
    config_.Cycle = 1;
    Run();
    EXPECT_EQ(Undated(sim::ConsoleTranscript()), "<date>\tEntering S4, Count = 1\n" + c.console +
                                                      "<date>\tExiting S4\nS4 test complete.\n");
    EXPECT_EQ(sim::PowerRequests(), c.requests);
  }
}

TEST_F(HibernateTest, TheWakeUpIsAlwaysSetAndNeverBeyondADay) {
  const struct {
    int32_t sleepTime;
    int64_t dueTime;
    const char* waiting;
  } kCases[] = {
      {60, -600000000LL, "Waiting for 60 seconds...\n"},
      {0, -10000000LL, "Waiting for 1 seconds...\n"},
      {-5, -10000000LL, "Waiting for 1 seconds...\n"},
      {2147483647, -864000000000LL, "Waiting for 86400 seconds...\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.sleepTime);
    EXPECT_EQ(HibernationDueTime(c.sleepTime), c.dueTime);
    SetUp();
    config_.UseShutdown = 0;
    config_.SleepTime = c.sleepTime;
    Run();
    EXPECT_NE(sim::ConsoleTranscript().find(c.waiting), std::string::npos)
        << sim::ConsoleTranscript();
  }
}

TEST_F(HibernateTest, AnAbsoluteDueTimeWakesTheMachineThen) {
  // 2014-06-30 09:45:00 as a FILETIME: the clock's zone is the machine's.
  const int64_t quarterTo = (1404121500LL + 11644473600LL) * 10000000LL;
  WaitWithWakeTimer(quarterTo);
  EXPECT_EQ(os::GetLocalTime().minute, 45);
  EXPECT_EQ(os::GetLocalTime().hour, 9);
}

TEST_F(HibernateTest, TheTimeBudgetEndsTheTestLikeTheLastCycle) {
  const struct {
    const char* description;
    int32_t cycles;
    int32_t minutes;
    int entries;
  } kCases[] = {
      {"all cycles within the budget", 3, 60, 3},
      {"budget spent after the first hibernation", 3, 0, 1},
      // 60 s asleep, 90 s awake: the second resume is 210 s after the start.
      {"budget of three minutes", 5, 3, 2},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.description);
    SetUp();
    config_.UseShutdown = 0;
    config_.Cycle = c.cycles;
    config_.TotalMinutes = c.minutes;
    config_.NonSleepTime = 90;
    Run();
    std::string console = sim::ConsoleTranscript();
    int entries = 0;
    for (size_t at = 0; (at = console.find("Entering S4", at)) != std::string::npos; ++at) {
      ++entries;
    }
    EXPECT_EQ(entries, c.entries);
    const std::string ending = "\tExiting S4\nS4 test complete.\n";
    ASSERT_GE(console.size(), ending.size());
    EXPECT_EQ(console.substr(console.size() - ending.size()), ending);
  }
}

TEST_F(HibernateTest, AFailedDeviceCheckEndsTheTestUnlessToldToContinue) {
  const sim::SimDevice keyboard =
      devicetest::Device(L"Keyboard", L"HID Keyboard", {L"HID\\VID_045E&PID_0750"});
  const sim::SimDevice camera =
      devicetest::Device(L"Camera", L"Front camera", {L"USB\\VID_0BDA&PID_5846"});
  const struct {
    const char* description;
    int32_t failContinue;
    bool cameraGone;
    std::string afterFirstResume;
  } kCases[] = {
      {"devices unchanged", 0, false,
       "Checking device lists.\n"},
      {"device gone", 0, true,
       "Checking device lists.\n{red}Checking device lists failed.\n"},
      {"device gone, continue", 1, true,
       "Checking device lists.\n{red}Checking device lists failed.\n"
       "{red}Continue test....\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.description);
    SetUp();
    sim::SetDevices({keyboard, camera});
    ASSERT_TRUE(EnsureReferenceList());
    if (c.cameraGone) sim::SetDevices({keyboard});
    sim::ClearConsoleTranscript();
    config_.UseShutdown = 0;
    config_.CheckDeviceEnabled = 1;
    config_.CheckDeviceFailContinue = c.failContinue;
    config_.DelayTime = 30;
    config_.NonSleepTime = 90;
    config_.Cycle = 2;
    Run();
    // Only the scenario's own lines (the check's report lines are left out),
    // "{red}" before a red one.
    std::string own;
    std::istringstream lines(Undated(sim::ConsoleTranscript()));
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind("{normal}", 0) == 0) line.erase(0, 8);
      for (const char* mine : {"S4", "Checking device", "Continue"}) {
        if (line.find(mine) != std::string::npos) {
          own += line + "\n";
          break;
        }
      }
    }
    std::string expected =
        "<date>\tEntering S4, Count = 1\n<date>\tExiting S4\n" + c.afterFirstResume;
    if (c.cameraGone && c.failContinue == 0) {
      EXPECT_EQ(own, expected);
    } else {
      EXPECT_EQ(own, expected + "<date>\tEntering S4, Count = 2\n<date>\tExiting S4\n" +
                         c.afterFirstResume + "S4 test complete.\n");
    }
  }
}

TEST_F(HibernateTest, TheDeviceCheckWaitsTheDelayAndRescansWhenAsked) {
  sim::PlaceFile(L"C:\\Vireo\\devconx86.exe");
  ASSERT_TRUE(EnsureReferenceList());
  config_.UseShutdown = 0;
  config_.CheckDeviceEnabled = 1;
  config_.RescanEnabled = 1;
  config_.DelayTime = 30;
  config_.NonSleepTime = 90;
  config_.Cycle = 2;
  uint64_t before = sim::NowMs();
  Run();
  std::vector<sim::Launch> launches = sim::Launches();
  ASSERT_EQ(launches.size(), 2u);
  for (const sim::Launch& launch : launches) {
    EXPECT_EQ(launch.program + L" " + launch.parameters, L"devconx86.exe rescan");
  }
  // Per cycle: 60 s asleep, the delay and 5 s after the rescan; between the
  // two cycles the rest of NonSleepTime.
  EXPECT_EQ(sim::NowMs() - before, 2 * (60000u + 30000u + 5000u) + 60000u);
}

}  // namespace
