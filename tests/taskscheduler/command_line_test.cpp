#include "taskscheduler/command_line.h"

#include <gtest/gtest.h>

#include <string>

#include "support/narrow.h"

namespace taskscheduler {
namespace {

TEST(TaskSchedulerArguments, FollowTheProgramNameQuotedOrNot) {
  const struct {
    const wchar_t* commandLine;
    const wchar_t* arguments;
  } kCases[] = {
      // How ShellExecuteEx starts it from Vireo.
      {L"\"C:\\Test Tools\\TaskScheduler.exe\" /ADD C:\\Test Tools\\Vireo.exe",
       L"/ADD C:\\Test Tools\\Vireo.exe"},
      {L"TaskScheduler.exe /remove", L"/remove"},
      {L"TaskScheduler.exe   /remove", L"/remove"},
      {L"\"TaskScheduler.exe\"/remove", L"/remove"},
      {L"TaskScheduler.exe", L""},
      {L"\"C:\\Test Tools\\TaskScheduler.exe", L""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(Narrow(c.commandLine));
    EXPECT_EQ(ArgumentsOf(c.commandLine), c.arguments);
  }
}

TEST(TaskSchedulerArguments, AddTakesTheWholeRestOfTheLineAsThePath) {
  const struct {
    const wchar_t* arguments;
    Command command;
    const wchar_t* vireoPath;
  } kCases[] = {
      // Vireo's own form: "/ADD " and the path, blanks and all, unquoted.
      {L"/ADD C:\\Test Tools\\Aging Test\\Vireo.exe", Command::Add,
       L"C:\\Test Tools\\Aging Test\\Vireo.exe"},
      {L"/ADD C:\\Vireo\\Vireo.exe", Command::Add, L"C:\\Vireo\\Vireo.exe"},
      {L"/add c:\\vireo\\Vireo.exe  ", Command::Add, L"c:\\vireo\\Vireo.exe"},
      // Typed by hand, with quotes.
      {L"/ADD \"C:\\Test Tools\\Vireo.exe\"", Command::Add, L"C:\\Test Tools\\Vireo.exe"},
      {L"/ADD \\\\lab\\share\\Vireo.exe", Command::Add, L"\\\\lab\\share\\Vireo.exe"},
      {L"/remove", Command::Remove, L""},
      {L"/REMOVE", Command::Remove, L""},
      {L"  /Remove  ", Command::Remove, L""},
      // A task would start whatever a relative path means to the scheduler.
      {L"/ADD Vireo.exe", Command::Usage, L""},
      {L"/ADD", Command::Usage, L""},
      {L"/ADD   ", Command::Usage, L""},
      {L"/ADDC:\\Vireo\\Vireo.exe", Command::Usage, L""},
      {L"/remove C:\\Vireo\\Vireo.exe", Command::Usage, L""},
      {L"/removeall", Command::Usage, L""},
      {L"-remove", Command::Usage, L""},
      {L"", Command::Usage, L""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(Narrow(c.arguments));
    Request request = ParseArguments(c.arguments);
    EXPECT_EQ(request.command, c.command);
    EXPECT_EQ(request.vireoPath, c.vireoPath);
  }
}

}  // namespace
}  // namespace taskscheduler
