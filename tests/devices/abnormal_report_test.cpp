#include <gtest/gtest.h>

#include <string>

#include "devices/abnormal_report.h"
#include "devices/device_list_support.h"
#include "devices/list_files.h"
#include "sim/machine/console.h"
#include "sim/machine/device_table.h"
#include "sim/support/sim_machine.h"

namespace {

using devicetest::kReferenceList;
using devicetest::ListText;
using devicetest::PlaceList;

const char kNone[] = "No abnormal device(s)\n";
const char kHeading[] = "{red}Following device(s) abnormal:\n{normal}";

std::string Red(const std::string& text) { return "{red}" + text + "{normal}"; }

class AbnormalReportTest : public simtest::SimMachineTest {};

TEST_F(AbnormalReportTest, ReportsEveryDeviceWhoseStateIsNotOk) {
  const std::string cameraError =
      "Class: USB\nDevName: USB Composite Device\nHWID: USB\\VID_8087&PID_07DA\nState: ERROR\n";
  const std::string cameraReport = kHeading + Red("className: Class: USB\n") +
                                   Red("DevName: DevName: USB Composite Device\n") +
                                   Red("HWID: HWID: USB\\VID_8087&PID_07DA\n") +
                                   Red("State: State: ERROR\n\n");
  const std::string hubOk = "Class: USB\nDevName: Hub\nHWID: USB\\VID_1&PID_2\nState: OK\n";
  const struct {
    const char* description;
    std::string records;
    bool noneAbnormal;
    std::string console;
  } kCases[] = {
      {"header only", "", true, kNone},
      {"every state OK", hubOk + hubOk, true, kNone},
      {"one device in ERROR", hubOk + cameraError + hubOk, false, cameraReport},
      {"the heading comes again for each device", cameraError + hubOk + cameraError, false,
       cameraReport + cameraReport},
      {"a record without State line is never reported",
       "Class: USB\nDevName: Hub\nHWID: USB\\VID_1&PID_2\n", true, kNone},
      {"missing lines of the device are left out of the report",
       "DevName: Camera\nState: ERROR\n", false,
       kHeading + Red("DevName: DevName: Camera\n") + Red("State: State: ERROR\n\n")},
      {"a record without Class line after an abnormal one repeats the report",
       cameraError + "DevName: Hub\nHWID: USB\\VID_1&PID_2\nState: OK\n", false,
       cameraReport + kHeading + Red("className: Class: USB\n") + Red("DevName: DevName: Hub\n") +
           Red("HWID: HWID: USB\\VID_8087&PID_07DA\n") + Red("State: State: ERROR\n\n") +
           kHeading + Red("className: Class: USB\n") + Red("DevName: DevName: Hub\n") +
           Red("HWID: HWID: USB\\VID_1&PID_2\n") + Red("State: State: ERROR\n\n")},
      {"any state holding OK counts as normal", "Class: X\nState: NOT OK\n", true, kNone},
      {"a state line without line end",
       "Class: X\nState: ERROR", false,
       kHeading + Red("className: Class: X\n") + Red("State: State: ERROR\n")},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.description);
    simtest::StartFreshMachine();
    PlaceList(kReferenceList, ListText(c.records));
    EXPECT_EQ(ReportAbnormalDevices(), c.noneAbnormal);
    EXPECT_EQ(sim::ConsoleTranscript(), c.console);
  }
}

TEST_F(AbnormalReportTest, MissingReferenceList) {
  EXPECT_FALSE(ReportAbnormalDevices());
  EXPECT_EQ(sim::ConsoleTranscript(), "File not exists!\n");
}

TEST_F(AbnormalReportTest, ReportsTheProblemsOfTheMachinesDevices) {
  using devicetest::Device;
  sim::SetDevices({Device(L"USB", L"Hub", {L"USB\\VID_1&PID_2"}),
                   Device(L"Image", L"Camera", {L"USB\\VID_8087&PID_07DA"}, 28)});
  ASSERT_TRUE(EnsureReferenceList());
  sim::ClearConsoleTranscript();
  EXPECT_FALSE(ReportAbnormalDevices());
  EXPECT_EQ(sim::ConsoleTranscript(),
            kHeading + Red("className: Class: Image\n") + Red("DevName: DevName: Camera\n") +
                Red("HWID: HWID: USB\\VID_8087&PID_07DA\n") + Red("State: State: ERROR\n\n"));
}

}  // namespace
