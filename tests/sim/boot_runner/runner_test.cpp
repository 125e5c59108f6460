// The simulator's runner, vireo-sim-run, as a person uses it: Vireo and
// vireocheck run as processes of their own on one machine directory.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "restart/restart_machine.h"
#include "sim/machine/directory.h"
#include "state/test_state.h"
#include "support/state_key_access.h"

extern char** environ;

namespace {

using Strings = std::vector<std::wstring>;

class SimRunnerTest : public restarttest::RestartMachineTest {
 protected:
  // Runs vireo-sim-run on this test's machine with no one at the keyboard;
  // its exit status. Its output is kept in the machine directory.
  int RunRunner(const std::vector<std::string>& arguments) {
    std::vector<std::string> environment;
    for (char** variable = environ; *variable != nullptr; ++variable) {
      if (std::strncmp(*variable, "VIREO_SIM_DIR=", 14) != 0) environment.push_back(*variable);
    }
    environment.push_back("VIREO_SIM_DIR=" + sim::Directory());
    std::vector<char*> envp;
    for (std::string& variable : environment) envp.push_back(&variable[0]);
    envp.push_back(nullptr);
    std::string program = VIREO_SIM_RUN;
    std::vector<std::string> words = arguments;
    std::vector<char*> argv{&program[0]};
    for (std::string& word : words) argv.push_back(&word[0]);
    argv.push_back(nullptr);

    output_ = sim::Directory() + "/runner_output.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, output_.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t child = 0;
    int error = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
      ADD_FAILURE() << "cannot start " << program << ": " << std::strerror(error);
      return -1;
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string Output() {
    std::string text;
    FILE* file = std::fopen(output_.c_str(), "rb");
    if (file == nullptr) return text;
    char buffer[4096];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
    std::fclose(file);
    return text;
  }

 private:
  std::string output_;
};

TEST_F(SimRunnerTest, RunsTheTestToItsEndOrToTheAbnormalBoot) {
  const struct {
    const char* description;
    std::vector<std::string> arguments;
    int status;  // the last exit code's low byte
    Strings taskScheduler;
    const char* outcome;
  } kCases[] = {
      {"a reboot test", {"/r", "-c", "3"}, 0, {L"/ADD C:\\Vireo\\Vireo.exe", L"/remove"},
       "4 starts of Vireo, 3 boots; the machine stayed up; Vireo's last exit code 0x00000000"},
      {"an extra boot", {"--extra-boot", "2", "--", "/r", "-c", "3"}, 0xFF,
       {L"/ADD C:\\Vireo\\Vireo.exe", L"/remove"},
       "3 starts of Vireo, 3 boots; the machine stayed up; Vireo's last exit code 0xFFFFFFFF"},
      {"a boot limit", {"--max-boots", "1", "/r", "-c", "3"}, 0x3A,
       {L"/ADD C:\\Vireo\\Vireo.exe"},
       "2 starts of Vireo, 1 boots; the machine went down again after the last boot allowed; "
       "Vireo's last exit code 0xC000013A"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.description);
    simtest::StartFreshMachine();
    restarttest::PrepareMachine();

    EXPECT_EQ(RunRunner(c.arguments), c.status);
    std::string output = Output();
    EXPECT_NE(output.find(c.outcome), std::string::npos) << output;
    EXPECT_EQ(restarttest::LaunchedParameters(L"TaskScheduler.exe"), c.taskScheduler);
    // The key lives while the test does.
    EXPECT_EQ(statekey::Exists(), c.taskScheduler.size() == 1);
    EXPECT_EQ(restarttest::LogFiles().size(), 1u);
  }
}

}  // namespace
