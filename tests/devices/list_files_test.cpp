#include <gtest/gtest.h>

#include <string>

#include "core/app_state.h"
#include "devices/device_list_support.h"
#include "devices/list_files.h"
#include "sim/machine/clock.h"
#include "sim/machine/console.h"
#include "sim/machine/device_table.h"
#include "sim/machine/windows_paths.h"
#include "sim/support/sim_machine.h"

namespace {

using devicetest::Device;
using devicetest::kCheckList;
using devicetest::kReferenceList;

const char kHubRecordOnDisk[] =
    "Class: USB\r\nDevName: USB Root Hub\r\nHWID: USB\\VID_8086&PID_0F35\r\nState: OK\r\n";
const char kHeaderOnDisk[] =
    "Device category to generate: \r\nGenerated in 2026-03-14 09:05:07\r\n\r\n";

class ListFilesTest : public simtest::SimMachineTest {
 protected:
  void SetUp() override {
    simtest::SimMachineTest::SetUp();
    sim::SetLocalTime({2026, 3, 14, 9, 5, 7, 0});
    sim::SetDevices({Device(L"USB", L"USB Root Hub", {L"USB\\VID_8086&PID_0F35"})});
  }
};

TEST_F(ListFilesTest, ReferenceListIsWrittenInTextModeBesideTheProgram) {
  EXPECT_TRUE(EnsureReferenceList());
  EXPECT_EQ(simtest::ReadMachineFile(kReferenceList),
            std::string(kHeaderOnDisk) + kHubRecordOnDisk);
  EXPECT_EQ(sim::ConsoleTranscript(), "Create OriList.txt\n");
}

TEST_F(ListFilesTest, FactoryModeKeepsTheExistingReferenceList) {
  AppState.FactoryMode = 1;
  const std::string factoryList = "Device category to generate: \r\nGenerated in 2014-06-30 "
                                  "08:00:00\r\n\r\nClass: Old\r\n";
  sim::PlaceFile(kReferenceList, factoryList);
  EXPECT_TRUE(EnsureReferenceList());
  EXPECT_EQ(simtest::ReadMachineFile(kReferenceList), factoryList);
  EXPECT_EQ(sim::ConsoleTranscript(), "Create OriList.txt\n");
}

TEST_F(ListFilesTest, FactoryModeWithoutReferenceListFails) {
  AppState.FactoryMode = 1;
  EXPECT_FALSE(EnsureReferenceList());
  EXPECT_EQ(sim::ConsoleTranscript(),
            "Create OriList.txt\n{red}Can't find OriList.txt\n{normal}");
  EXPECT_EQ(simtest::ReadMachineFile(kReferenceList), "");
}

TEST_F(ListFilesTest, UnwritableReferenceListFailsSilently) {
  sim::PlaceFile(std::wstring(kReferenceList) + L"\\in-a-folder.txt");
  EXPECT_FALSE(EnsureReferenceList());
  EXPECT_EQ(sim::ConsoleTranscript(), "Create OriList.txt\n");
}

TEST_F(ListFilesTest, CheckListReplacesTheLastOne) {
  sim::PlaceFile(kReferenceList, "any");
  EXPECT_TRUE(WriteCheckedDeviceList());
  sim::SetLocalTime({2026, 3, 14, 10, 0, 0, 0});
  sim::SetDevices({});
  EXPECT_TRUE(WriteCheckedDeviceList());
  EXPECT_EQ(simtest::ReadMachineFile(kCheckList),
            "Device category to generate: \r\nGenerated in 2026-03-14 10:00:00\r\n\r\n");
  EXPECT_EQ(sim::ConsoleTranscript(), "Create CreateCheckedDevList\nCreate CreateCheckedDevList\n");
}

TEST_F(ListFilesTest, CheckListNeedsTheReferenceList) {
  EXPECT_FALSE(WriteCheckedDeviceList());
  EXPECT_EQ(sim::ConsoleTranscript(),
            "Create CreateCheckedDevList\n{red}Can't find OriList.txt\n{normal}");
  EXPECT_EQ(simtest::ReadMachineFile(kCheckList), "");
}

TEST_F(ListFilesTest, UnwritableCheckListIsReported) {
  sim::PlaceFile(kReferenceList, "any");
  sim::PlaceFile(std::wstring(kCheckList) + L"\\in-a-folder.txt");
  EXPECT_FALSE(WriteCheckedDeviceList());
  EXPECT_EQ(sim::ConsoleTranscript(),
            "Create CreateCheckedDevList\n{red}Not able to create checked device list\n{normal}");
}

TEST_F(ListFilesTest, UnopenableDeviceSetStillWritesTheHeader) {
  sim::SetDeviceSetError(13);
  EXPECT_TRUE(EnsureReferenceList());
  EXPECT_EQ(simtest::ReadMachineFile(kReferenceList), kHeaderOnDisk);
  EXPECT_EQ(sim::ConsoleTranscript(),
            "Create OriList.txt\nSetupDiGetClassDevs() failed. Error code=13");
}

}  // namespace
