// What the program driver does around the restart-driven scenarios: it ends
// a test the scenario found complete, and it starts an S5 test only after
// the reboot test before it is complete.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/driver.h"
#include "restart/restart_machine.h"
#include "sim/machine/console.h"
#include "sim/machine/programs.h"
#include "sim/machine/restarts.h"
#include "support/arguments.h"
#include "support/state_key_access.h"

namespace {

using Strings = std::vector<std::wstring>;

class DriverCompletionTest : public restarttest::RestartMachineTest {
 protected:
  std::optional<uint32_t> RunVireo(const std::vector<std::wstring>& argumentList) {
    Arguments arguments(argumentList);
    uint32_t code = 0;
    std::optional<uint32_t> ended = restarttest::ExitCodeOf(
        [&] { code = static_cast<uint32_t>(VireoMain(arguments.count(), arguments.vector())); });
    return ended ? ended : code;
  }
};

TEST_F(DriverCompletionTest, ACountPastTheCyclesEndsTheTest) {
  // A damaged key, or one edited by hand: the scenario asks for no restart,
  // so nothing would ever end the test but the driver.
  for (const auto& value :
       {std::make_pair(L"RebootEnabled", 1), std::make_pair(L"UseShutdown", 1),
        std::make_pair(L"CheckDeviceEnabled", 0), std::make_pair(L"RescanEnabled", 0),
        std::make_pair(L"CheckDeviceFailContinue", 0), std::make_pair(L"Cycle", 3),
        std::make_pair(L"TestCount", 4), std::make_pair(L"NonSleepTime", 60),
        std::make_pair(L"DelayTime", 30), std::make_pair(L"Factory", 0),
        std::make_pair(L"RebootCount", 4)}) {
    statekey::WriteDword(value.first, value.second);
  }
  EXPECT_EQ(RunVireo({}), 0u);
  EXPECT_NE(sim::ConsoleTranscript().find("\nReboot test complete. Press Enter to exit.\n"),
            std::string::npos);
  EXPECT_FALSE(statekey::Exists());
  EXPECT_EQ(restarttest::LaunchedParameters(L"TaskScheduler.exe"), Strings{L"/remove"});
  EXPECT_EQ(sim::HowMachineWentDown(), sim::Down::No);
}

TEST_F(DriverCompletionTest, AnS5TestWaitsForTheRebootTestsLastRestart) {
  // The restart takes its time to end the program.
  sim::RegisterStandIn(L"shutdown.exe", [](const os::LaunchRequest&) {});
  EXPECT_EQ(RunVireo({L"/r", L"/s5", L"-c", L"2", L"/skip"}), 0u);
  std::string console = sim::ConsoleTranscript();
  EXPECT_NE(console.find("\tRebooting..., Count = 1\n"), std::string::npos) << console;
  EXPECT_EQ(console.find("Trying to shutdown"), std::string::npos) << console;
  EXPECT_EQ(restarttest::LaunchedParameters(L"shutdown.exe"), Strings{L"/r /t 1"});
  // The reboot test's state stands, to be resumed after the restart.
  EXPECT_EQ(statekey::Value(L"RebootEnabled"), statekey::Dword(1));
  EXPECT_EQ(statekey::Value(L"TestCount"), statekey::Dword(1));
  EXPECT_EQ(sim::LogonStart(), L"C:\\Vireo\\Vireo.exe");
}

}  // namespace
