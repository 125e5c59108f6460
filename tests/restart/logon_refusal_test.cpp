// TaskScheduler.exe refuses a folder that others can change: the test must
// not restart the machine into a test that nothing would resume.
#include <gtest/gtest.h>

#include <string>

#include "core/test_abort.h"
#include "restart/reboot_test.h"
#include "restart/restart_machine.h"
#include "restart/shutdown_test.h"
#include "sim/machine/console.h"
#include "sim/machine/restarts.h"
#include "sim/machine/settings.h"
#include "support/state_key_access.h"

namespace {

class LogonRefusalTest : public restarttest::RestartMachineTest {};

TEST_F(LogonRefusalTest, ARefusedLogonStartEndsTheTestBeforeTheFirstRestart) {
  const struct {
    const char* description;
    void (*run)(const TestConfig&, int32_t);
    int32_t TestConfig::*enabled;
  } kCases[] = {
      {"reboot", RunRebootTest, &TestConfig::RebootEnabled},
      {"S5", RunShutdownTest, &TestConfig::S5Enabled},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.description);
    simtest::StartFreshMachine();
    restarttest::PrepareMachine();
    sim::SetSetting("program_folder_unsafe", "1");
    TestConfig config;
    config.*c.enabled = 1;
    config.Cycle = 3;
    std::optional<uint32_t> exit = restarttest::ExitCodeOf([&] { c.run(config, 0); });

    EXPECT_EQ(exit, std::optional<uint32_t>(kTestAbortedExitCode));
    std::string console = sim::ConsoleTranscript();
    EXPECT_NE(console.find("{red}TaskScheduler.exe refused to start this program at logon"),
              std::string::npos)
        << console;
    EXPECT_EQ(sim::HowMachineWentDown(), sim::Down::No);
    EXPECT_TRUE(restarttest::LaunchedParameters(L"shutdown.exe").empty());
    EXPECT_FALSE(statekey::Exists());
    EXPECT_EQ(sim::LogonStart(), L"");
  }
}

}  // namespace
