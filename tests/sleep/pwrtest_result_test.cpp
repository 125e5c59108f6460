#include "sleep/pwrtest_result.h"

#include <gtest/gtest.h>

#include <string>

#include "sim/machine/console.h"
#include "sim/machine/settings.h"
#include "sim/machine/windows_paths.h"
#include "sleep/standby_machine.h"

namespace {

class PwrtestResultTest : public standbytest::StandbyMachineTest {};

constexpr int32_t kUntouched = 7;

std::string Marked(const std::string& value) {
  return "    <State Index=\"3\" Name=\"DeepestIdle\" SuccessCount=\"" + value + "\" />\r\n";
}

TEST_F(PwrtestResultTest, FindsTheCountOnTheFirstLineWithBothMarkers) {
  const std::string header = "<?xml version=\"1.0\"?>\r\n<PwrTestLog>\r\n";
  const std::string longGap(600, ' ');
  const char kElf[] = "\x7f" "ELF\x01\x02\x00\xff\xfe";
  const char kCutByNul[] = "<State Index=\"3\"\0SuccessCount=\"4\"";
  const std::string binary(kElf, sizeof kElf - 1);
  const std::string cutByNul(kCutByNul, sizeof kCutByNul - 1);
  const struct {
    const char* description;
    bool present;
    std::string content;
    int32_t result;
    int32_t count;
    const char* console;
  } kCases[] = {
      {"no file", false, "", 0, kUntouched, "Can't get CS result\n"},
      {"an empty file", true, "", 0, kUntouched, ""},
      {"a count of 2", true, header + Marked("2"), 1, 2, "CS mode entered\n"},
      {"a negative count is non-zero", true, header + Marked("-1"), 1, -1, "CS mode entered\n"},
      {"a count of 0 ends the search", true, header + Marked("0") + Marked("5"), 0, 0, ""},
      {"the state marker alone is skipped, even if the count follows on the next line", true,
       header + "<State Index=\"3\"\r\n SuccessCount=\"4\" />\r\n", 0, kUntouched, ""},
      {"other states do not count", true, header + "<State Index=\"2\" SuccessCount=\"4\" />\r\n",
       0, kUntouched, ""},
      {"the first count marker on the line is the one read", true,
       "<A SuccessCount=\"0\" /><State Index=\"3\" SuccessCount=\"9\" />\n", 0, 0, ""},
      {"a value that does not match the pattern is not stored", true,
       header + "<State Index=\"3\" SuccessCount = \"4\" />\r\n", 0, kUntouched, ""},
      {"a value beyond 32 bits is held at the bound", true, header + Marked("99999999999"), 1,
       INT32_MAX, "CS mode entered\n"},
      {"markers split across two 510-character pieces are not recognised", true,
       "<State Index=\"3\"" + longGap + "SuccessCount=\"1\" />\n", 0, kUntouched, ""},
      {"a line far longer than a piece is walked through, and the next line read", true,
       std::string(3 * 1024 * 1024, 'x') + "\n" + Marked("3"), 1, 3, "CS mode entered\n"},
      {"binary content with NUL bytes", true,
       binary + cutByNul + "\n", 0,
       kUntouched, ""},
      {"text mode ends the file at Ctrl+Z", true, header + "\x1a" + Marked("6"), 0, kUntouched,
       ""},
      {"a last line without its line end is read too", true, header + "<State Index=\"3\" SuccessCount=\"8\"",
       1, 8, "CS mode entered\n"},
  };
  for (const auto& testCase : kCases) {
    SCOPED_TRACE(testCase.description);
    simtest::StartFreshMachine();
    if (testCase.present) sim::PlaceFile(L"C:\\Vireo\\pwrtestlog.xml", testCase.content);
    int32_t count = kUntouched;
    EXPECT_EQ(ReadPwrtestResult(&count), testCase.result);
    EXPECT_EQ(count, testCase.count);
    EXPECT_EQ(sim::ConsoleTranscript(), testCase.console);
  }
}

TEST_F(PwrtestResultTest, ReadsTheFileWherePwrtestRanNotTheCurrentDirectory) {
  sim::SetSetting("cwd", "C:\\Users\\lab");
  sim::PlaceFile(L"C:\\Users\\lab\\pwrtestlog.xml", Marked("0"));
  sim::PlaceFile(L"C:\\Vireo\\pwrtestlog.xml", Marked("1"));
  int32_t count = 0;
  EXPECT_EQ(ReadPwrtestResult(&count), 1);
  EXPECT_EQ(count, 1);
}

}  // namespace
