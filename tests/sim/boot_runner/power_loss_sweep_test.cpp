// A power loss at every write a test makes (the machine hung, the engineer
// held the power button): vireo-sim-run cuts the power at write WRITES of
// Vireo's start START, tearing that write, and boots the machine again. Each
// run must end as a run can end (completed, the abnormal-boot verdict, or
// stopped), never resume from a foreign count, never write a cycle's row
// twice, and keep every log line and results row that was on the disk at the
// cut.
//
// The cut points are sampled (every VIREO_SWEEP_EVERY-th, default 14) to keep
// the suite quick; scripts/power-loss-sweep.sh runs every one of them and
// prints the table of outcomes (VIREO_SWEEP_TABLE=1).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "report/results_reader.h"
#include "restart/restart_machine.h"
#include "sim/machine/directory.h"
#include "sim/machine/host_files.h"
#include "sim/machine/restarts.h"
#include "sim/machine/write_cache.h"
#include "sim/support/runner_process.h"
#include "support/state_key_access.h"

namespace {

struct Scenario {
  const char* name;
  std::vector<std::string> arguments;
  const char* complete;  // the log line of a completed run
  int cycles;            // -c
  const char* countLine;  // a cycle's dated line, its count after it
  std::vector<std::string> rowScenarios;  // the scenarios of its results rows
};

const Scenario kScenarios[] = {
    {"/r -c 3", {"/r", "-c", "3"}, "Reboot test complete.", 3, "\tRebooting..., Count = ",
     {"reboot"}},
    {"/s5 -c 2", {"/s5", "-c", "2"}, "S5 test complete.", 2, "\tTrying to shutdown..., Count = ",
     {"s5"}},
    {"/cs /skip -c 3", {"/cs", "/skip", "-c", "3"}, "Connected standby test complete.", 3,
     "Count = ", {"cs"}},
    // The S5 test takes over from the reboot test in the same run; the
    // count of either test's dated line is checked.
    {"/r /s5 -c 2 /skip", {"/r", "/s5", "-c", "2", "/skip"}, "S5 test complete.", 2,
     "\\.\\.\\., Count = ", {"reboot", "s5"}},
};

enum class Outcome { Completed, AbnormalBoot, Stopped, NothingToResume, Other };

int EnvNumber(const char* name, int fallback) {
  const char* text = std::getenv(name);
  return text != nullptr && *text != '\0' ? std::atoi(text) : fallback;
}

std::string HostFile(const std::string& path) {
  std::string content;
  sim::ReadHostFile(path, &content);
  return content;
}

// The names of the logs and results files in the tool's folder (its path
// ends in a slash).
std::vector<std::string> Records(const std::string& folder) {
  std::vector<std::string> names;
  for (const std::string& name : sim::ListHostFolder(folder.substr(0, folder.size() - 1))) {
    if (name.size() > 4 &&
        (name.substr(name.size() - 4) == ".log" || name.substr(name.size() - 4) == ".csv")) {
      names.push_back(name);
    }
  }
  return names;
}

// The writes of each start of an uncut run, from the runner's last line.
std::vector<int> WritesPerStart(const std::string& output) {
  std::vector<int> writes;
  size_t at = output.rfind("writes per start:");
  if (at == std::string::npos) return writes;
  std::istringstream in(output.substr(at + 17, output.find('\n', at) - at - 17));
  for (int n; in >> n;) writes.push_back(n);
  return writes;
}

class PowerLossSweepTest : public restarttest::RestartMachineTest {
 protected:
  // A machine set up as the lab engineer left it: the reference list is on
  // the disk long before the test starts.
  void FreshMachine() {
    simtest::StartFreshFolderMachine();
    restarttest::PrepareMachine();
    sim::WriteOutCache();
  }

  // One run; its outcome, with failures naming the cut.
  Outcome RunCut(const Scenario& scenario, int start, int writes) {
    FreshMachine();
    std::vector<std::string> arguments{"--max-boots", "20", "--power-loss",
                                       std::to_string(start) + ":" + std::to_string(writes),
                                       "--"};
    arguments.insert(arguments.end(), scenario.arguments.begin(), scenario.arguments.end());
    simtest::RunnerRun run = simtest::RunRunner(arguments);
    const std::string folder = sim::Directory() + "/drive/c/Vireo/";
    const std::string snapshot = sim::PowerLossSnapshotFolder() + "/drive/c/Vireo/";
    EXPECT_TRUE(sim::IsHostDirectory(snapshot)) << "the power was never cut\n" << run.output;
    EXPECT_EQ(run.output.find("after the last boot allowed"), std::string::npos) << run.output;

    // Nothing that was on the disk at the cut is lost afterwards.
    for (const std::string& name : Records(snapshot)) {
      SCOPED_TRACE(name);
      std::string durable = HostFile(snapshot + name);
      std::string after = HostFile(folder + name);
      EXPECT_EQ(after.compare(0, durable.size(), durable), 0)
          << "on the disk at the cut:\n" << durable << "\nafterwards:\n" << after;
    }
    std::string log;
    std::map<std::pair<std::string, int64_t>, int> rows;  // by scenario and cycle
    for (const std::string& name : Records(folder)) {
      SCOPED_TRACE(name);
      std::string content = HostFile(folder + name);
      if (name.substr(name.size() - 4) == ".log") {
        log += content;
        continue;
      }
      // The results file still reads: every row read at the cut is read
      // again, and only the torn row is skipped (the reader's other
      // objections are no business of a power loss).
      namespace report = vireo::report;
      report::ResultsFile durable =
          report::ParseResults(name, HostFile(snapshot + name), false);
      report::ResultsFile results = report::ParseResults(name, content, false);
      EXPECT_TRUE(results.isResults || content.empty()) << content;
      std::set<size_t> lines;
      for (const report::CycleRow& row : results.rows) lines.insert(row.line);
      for (const report::CycleRow& row : durable.rows) {
        EXPECT_EQ(lines.count(row.line), 1u) << "row " << row.line << " lost\n" << content;
      }
      int torn = 0;
      for (const report::InputProblem& problem : results.problems) {
        if (problem.text.find("torn") != std::string::npos ||
            problem.text.find("where the header has") != std::string::npos) {
          ++torn;
        }
      }
      EXPECT_LE(torn, 1) << content;
      for (const report::CycleRow& row : results.rows) ++rows[{row.scenario, row.cycle}];
    }
    // No cycle has two rows: a resumed test neither judges a restart twice
    // nor takes another scenario's count for its own.
    for (const auto& [cycle, times] : rows) {
      EXPECT_EQ(times, 1) << cycle.first << " cycle " << cycle.second << "\n" << log;
    }
    // A resumed test goes on from its own count, never from a foreign one.
    std::regex counts(std::string(scenario.countLine) + "(\\d+)");
    for (std::sregex_iterator it(log.begin(), log.end(), counts), end; it != end; ++it) {
      EXPECT_LE(std::stoi((*it)[1]), scenario.cycles) << log;
    }

    if (log.find(scenario.complete) != std::string::npos) {
      // A completed run has a row for each of its cycles.
      for (const std::string& name : scenario.rowScenarios) {
        for (int cycle = 1; cycle <= scenario.cycles; ++cycle) {
          EXPECT_EQ(rows.count({name, cycle}), 1u) << name << " cycle " << cycle << "\n" << log;
        }
      }
      return Outcome::Completed;
    }
    if (log.find("Test count and reboot count mismacth") != std::string::npos) {
      return Outcome::AbnormalBoot;
    }
    if (run.output.find("no program is registered to start at logon") != std::string::npos) {
      // A test that stops leaves no saved test behind that nothing starts
      // any more, unless it never got as far as registering its logon start.
      if (start > 1) {
        EXPECT_FALSE(statekey::Exists()) << "a saved test, nothing to start it\n" << log;
      }
      return Outcome::Stopped;
    }
    // The logon start was registered, the test's state never reached the
    // disk: the start at logon finds nothing to resume and says so.
    if (run.output.find("Can not read parameter from register table") != std::string::npos &&
        start == 1) {
      return Outcome::NothingToResume;
    }
    ADD_FAILURE() << run.output << log;
    return Outcome::Other;
  }
};

TEST_F(PowerLossSweepTest, EveryCutEndsAsARunCanAndKeepsWhatWasOnTheDisk) {
  const int every = EnvNumber("VIREO_SWEEP_EVERY", 14);
  const bool table = EnvNumber("VIREO_SWEEP_TABLE", 0) != 0;
  if (table) std::cout << "scenario\tstart\twrites\tcompleted\tabnormal boot\tstopped\t"
                          "nothing to resume\tOTHER\n";
  for (const Scenario& scenario : kScenarios) {
    SCOPED_TRACE(scenario.name);
    FreshMachine();
    std::vector<std::string> arguments{"--"};
    arguments.insert(arguments.end(), scenario.arguments.begin(), scenario.arguments.end());
    simtest::RunnerRun uncut = simtest::RunRunner(arguments);
    std::vector<int> writesPerStart = WritesPerStart(uncut.output);
    ASSERT_FALSE(writesPerStart.empty()) << uncut.output;
    ASSERT_NE(HostFile(sim::Directory() + "/drive/c/Vireo/" +
                       restarttest::LogFiles().at(0)).find(scenario.complete),
              std::string::npos);

    int cut = 0;
    for (size_t start = 1; start <= writesPerStart.size(); ++start) {
      std::map<Outcome, int> outcomes;
      int tried = 0;
      for (int writes = 1; writes <= writesPerStart[start - 1]; ++writes) {
        if (cut++ % every != 0) continue;
        SCOPED_TRACE("--power-loss " + std::to_string(start) + ":" + std::to_string(writes));
        ++outcomes[RunCut(scenario, static_cast<int>(start), writes)];
        ++tried;
      }
      if (table) {
        std::cout << scenario.name << '\t' << start << '\t' << tried << '/'
                  << writesPerStart[start - 1];
        for (Outcome o : {Outcome::Completed, Outcome::AbnormalBoot, Outcome::Stopped,
                          Outcome::NothingToResume, Outcome::Other}) {
          std::cout << '\t' << outcomes[o];
        }
        std::cout << '\n';
      }
      // The connected-standby test is not resumed after a power loss.
      if (scenario.arguments[0] == "/cs") {
        EXPECT_EQ(outcomes[Outcome::AbnormalBoot], 0);
      }
    }
  }
}

}  // namespace
