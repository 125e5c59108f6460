#include "state/start_page.h"

#include <gtest/gtest.h>

#include <string>

#include "core/registry_values.h"
#include "os/files.h"
#include "os/registry.h"
#include "sim/machine/console.h"
#include "sim/machine/settings.h"
#include "sim/machine/windows_paths.h"
#include "sim/support/sim_machine.h"

namespace {

const wchar_t kStartPageKey[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartPage";
const wchar_t kMarker[] = L"C:\\Vireo\\startscreen";

class StartPageTest : public simtest::SimMachineTest {};

enum class Setting { NoKey, NoValue, StartScreen, Desktop, NotANumber };

void PrepareSetting(Setting setting) {
  if (setting == Setting::NoKey) return;
  os::RegKey key;
  ASSERT_EQ(os::RegCreateKey(os::RegRoot::CurrentUser, kStartPageKey, os::kKeyAllAccess, &key), 0);
  std::string bytes;
  uint32_t type = os::kRegDword;
  switch (setting) {
    case Setting::NoKey:
    case Setting::NoValue:
      return;
    case Setting::StartScreen:
      bytes = EncodeDword(1);
      break;
    case Setting::Desktop:
      bytes = EncodeDword(0);
      break;
    case Setting::NotANumber:
      type = os::kRegSz;
      bytes = EncodeRegSz(L"1");
      break;
  }
  ASSERT_EQ(
      os::RegSetValue(key, L"OpenAtLogon", type, bytes.data(), static_cast<uint32_t>(bytes.size())),
      0);
}

// "no key", "absent", the number, or "other" for a value that is no number.
std::string CurrentSetting() {
  os::RegKey key;
  if (os::RegOpenKey(os::RegRoot::CurrentUser, kStartPageKey, os::kKeyAllAccess, &key) != 0) {
    return "no key";
  }
  uint32_t value = 0;
  switch (ReadDwordValue(key, L"OpenAtLogon", &value)) {
    case DwordRead::Read:
      return std::to_string(value);
    case DwordRead::Missing:
      return "absent";
    case DwordRead::Damaged:
      break;
  }
  return "other";
}

TEST_F(StartPageTest, ATestLogsOnToTheDesktopAndGivesTheUserTheirSettingBack) {
  const struct {
    const char* description;
    Setting setting;
    bool markerLeftBefore;
    std::string afterSet, setConsole;
    bool marker;
    std::string afterRestore, restoreConsole;
  } kCases[] = {
      {"Start screen", Setting::StartScreen, false, "0",
       "bootAtLogon: Boots to the Start Screen\nChange to: Boots to the Desktop\n", true, "1",
       "RestoreBootToScreen\nChange to: Boots to the Start Screen\n"},
      {"desktop already", Setting::Desktop, false, "0", "bootAtLogon: Boots to the Desktop\n",
       false, "0", "RestoreBootToScreen\nNo need to restore"},
      {"no value", Setting::NoValue, false, "absent", "", false, "absent",
       "RestoreBootToScreen\nNo need to restore"},
      {"no key", Setting::NoKey, false, "no key", "", false, "no key",
       "RestoreBootToScreen\nNo need to restore"},
      {"a value that is no number is left alone", Setting::NotANumber, false, "other", "", false,
       "other", "RestoreBootToScreen\nNo need to restore"},
      {"a marker left by an aborted test restores even if this run changed nothing",
       Setting::Desktop, true, "0", "bootAtLogon: Boots to the Desktop\n", true, "1",
       "RestoreBootToScreen\nChange to: Boots to the Start Screen\n"},
      {"a marker without the key stays for a later attempt", Setting::NoKey, true, "no key", "",
       true, "no key", "RestoreBootToScreen\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.description);
    simtest::StartFreshMachine();
    // The marker lies beside the program, wherever the current directory is.
    sim::SetSetting("cwd", "C:\\Elsewhere");
    PrepareSetting(c.setting);
    if (c.markerLeftBefore) sim::PlaceFile(kMarker);

    SetBootToDesktop();
    EXPECT_EQ(CurrentSetting(), c.afterSet);
    EXPECT_EQ(os::FileExists(kMarker), c.marker);
    EXPECT_EQ(sim::ConsoleTranscript(), c.setConsole);

    sim::ClearConsoleTranscript();
    RestoreStartScreen();
    EXPECT_EQ(CurrentSetting(), c.afterRestore);
    EXPECT_EQ(sim::ConsoleTranscript(), c.restoreConsole);
    EXPECT_EQ(os::FileExists(kMarker), c.setting == Setting::NoKey && c.markerLeftBefore);
    EXPECT_FALSE(os::FileExists(L"C:\\Elsewhere\\startscreen"));
  }
}

TEST_F(StartPageTest, AResumedRunKeepsTheFirstRunsMarker) {
  PrepareSetting(Setting::StartScreen);
  SetBootToDesktop();
  sim::ClearConsoleTranscript();
  SetBootToDesktop();  // the run after a restart
  EXPECT_EQ(sim::ConsoleTranscript(), "bootAtLogon: Boots to the Desktop\n");
  EXPECT_TRUE(os::FileExists(kMarker));
  RestoreStartScreen();
  EXPECT_EQ(CurrentSetting(), "1");
}

TEST_F(StartPageTest, WithoutAMarkerTheUsersStartScreenIsKept) {
  PrepareSetting(Setting::StartScreen);
  sim::PlaceFile(L"C:\\Vireo\\startscreen\\in-the-way");  // a folder where the marker goes
  SetBootToDesktop();
  EXPECT_EQ(CurrentSetting(), "1");
  EXPECT_EQ(sim::ConsoleTranscript(),
            "bootAtLogon: Boots to the Start Screen\nChange to: Boots to the Desktop\n"
            "{red}Can not create C:\\Vireo\\startscreen, logon keeps the Start Screen\n{normal}");
}

}  // namespace
