#include "state/test_state.h"

#include <string>

#include "core/app_state.h"
#include "core/external_tools.h"
#include "core/log.h"
#include "core/registry_values.h"
#include "core/test_abort.h"
#include "os/console.h"
#include "os/process.h"
#include "state/clean_shutdown.h"
#include "state/state_key.h"

namespace {

constexpr os::RegRoot kLocalMachine = os::RegRoot::LocalMachine;

uint32_t AccessFor(os::RegRoot root) {
  return root == kLocalMachine ? StateKeyAccess() : os::kKeyAllAccess;
}

void SaveDword(const wchar_t* name, int32_t value) {
  std::string bytes = EncodeDword(static_cast<uint32_t>(value));
  if (SetKeyValue(kLocalMachine, kStateKeyPath, name, os::kRegDword, bytes.data(), 4) == 0) {
    LogLine("Can not reserve parameters\n");
  }
}

// Whether a value could be taken into the record. A value under one of our
// names that is not a four-byte REG_DWORD was not written by this program:
// it is said so in red and the key is not trusted any further.
enum class Taken { Yes, Missing, Damaged };

// A flag is saved as 0 or 1; any other number was not written by this
// program, and a test must not resume on a switch it never had.
enum class Kind { Number, Flag };

Taken TakeValue(const os::RegKey& key, bool readable, const wchar_t* name, int32_t* field,
                Kind kind = Kind::Number) {
  if (!readable) return Taken::Missing;
  uint32_t value = 0;
  switch (ReadDwordValue(key, name, &value)) {
    case DwordRead::Read:
      if (kind == Kind::Flag && value > 1) break;
      *field = static_cast<int32_t>(value);
      return Taken::Yes;
    case DwordRead::Missing:
      return Taken::Missing;
    case DwordRead::Damaged:
      break;
  }
  LogRed("The saved value %S is damaged, the saved test can not be resumed.\n", name);
  return Taken::Damaged;
}

enum class ReadWhen { Always, S5, S5NotManual };

// The required values, in the order they are read and echoed; a null field
// stands for the caller's test count.
struct RequiredValue {
  const wchar_t* name;
  const char* echo;
  int32_t TestConfig::*field;
  ReadWhen when;
  Kind kind;
};

const RequiredValue kRequiredValues[] = {
    {L"CheckDeviceEnabled", "CheckDeviceEnabled: %u\n", &TestConfig::CheckDeviceEnabled,
     ReadWhen::Always, Kind::Flag},
    {L"RescanEnabled", "RescanEnabled: %u\n", &TestConfig::RescanEnabled, ReadWhen::Always, Kind::Flag},
    {L"CheckDeviceFailContinue", "CheckDeviceFailContinue: %u\n",
     &TestConfig::CheckDeviceFailContinue, ReadWhen::Always, Kind::Flag},
    {L"Cycle", "Cycle: %u\n", &TestConfig::Cycle, ReadWhen::Always, Kind::Number},
    {L"TestCount", "TestCount: %u\n", nullptr, ReadWhen::Always, Kind::Number},
    {L"NonSleepTime", "NonSleepTime: %u\n", &TestConfig::NonSleepTime, ReadWhen::Always, Kind::Number},
    {L"SleepTime", "SleepTime: %u\n", &TestConfig::SleepTime, ReadWhen::S5, Kind::Number},
    {L"Manual", "Manual: %u\n", &TestConfig::Manual, ReadWhen::S5, Kind::Flag},
    {L"Hybrid", "Hybrid: %u\n", &TestConfig::Hybrid, ReadWhen::S5NotManual, Kind::Flag},
    {L"UseShutdown", "UseShutdown: %u\n", &TestConfig::UseShutdown, ReadWhen::Always, Kind::Flag},
    {L"DelayTime", "DelayTime: %u\n", &TestConfig::DelayTime, ReadWhen::Always, Kind::Number},
};

bool IsRead(ReadWhen when, const TestConfig& config) {
  switch (when) {
    case ReadWhen::Always:
      return true;
    case ReadWhen::S5:
      return config.S5Enabled == 1;
    case ReadWhen::S5NotManual:
      return config.S5Enabled == 1 && config.Manual != 1;
  }
  return false;
}

[[noreturn]] void EndOnCountMismatch() {
  // "mismacth" (sic): lab scripts match the text as it has always read.
  LogRed("Test count and reboot count mismacth, maybe the system reboots abnormally\n");
  EndTestFatally({/*waitForKey=*/true, "Press Enter to exit.\n"});
}

}  // namespace

int32_t OpenOrCreateKey(os::RegRoot root, const wchar_t* path) {
  os::RegKey key;
  if (os::RegOpenKey(root, path, AccessFor(root), &key) == os::kErrorSuccess) return 1;
  return os::RegCreateKey(root, path, AccessFor(root), &key) == os::kErrorSuccess ? 1 : 0;
}

int32_t SetKeyValue(os::RegRoot root, const wchar_t* path, const wchar_t* name, uint32_t type,
                    const void* data, uint32_t size) {
  os::RegKey key;
  if (os::RegOpenKey(root, path, AccessFor(root), &key) != os::kErrorSuccess) return 0;
  return os::RegSetValue(key, name, type, data, size) == os::kErrorSuccess ? 1 : 0;
}

void SaveTestState(const TestConfig& config, int32_t testCount) {
  if (OpenOrCreateKey(kLocalMachine, kStateKeyPath) == 0) LogRed("Create key fail\n");
  if (config.RebootEnabled == 1) SaveDword(L"RebootEnabled", config.RebootEnabled);
  if (config.S5Enabled == 1) {
    SaveDword(L"S5Enabled", config.S5Enabled);
    SaveDword(L"SleepTime", config.SleepTime);
    SaveDword(L"Hybrid", config.Hybrid);
    SaveDword(L"Manual", config.Manual);
  }
  SaveDword(L"UseShutdown", config.UseShutdown);
  SaveDword(L"CheckDeviceEnabled", config.CheckDeviceEnabled);
  SaveDword(L"RescanEnabled", config.RescanEnabled);
  SaveDword(L"CheckDeviceFailContinue", config.CheckDeviceFailContinue);
  SaveDword(L"Cycle", config.Cycle);
  SaveDword(L"TestCount", testCount);
  SaveDword(L"NonSleepTime", config.NonSleepTime);
  SaveDword(L"DelayTime", config.DelayTime);
  if (config.SkipEnabled == 1) SaveDword(L"SkipEnabled", config.SkipEnabled);
  std::string logName = EncodeRegSz(AppState.LogFileName);
  if (SetKeyValue(kLocalMachine, kStateKeyPath, L"LogFileName", os::kRegSz, logName.data(),
                  static_cast<uint32_t>(logName.size())) == 0) {
    LogLine("Can not reserve parameters\n");
  }
  SaveDword(L"Factory", AppState.FactoryMode);
  // The registry writes values out lazily: the saved test must be on the disk
  // before the restart it is saved for, however that restart comes.
  os::RegKey key;
  if (os::RegOpenKey(kLocalMachine, kStateKeyPath, AccessFor(kLocalMachine), &key) ==
      os::kErrorSuccess) {
    os::RegFlush(key);
  }
}

void HandOverToS5Test(uint64_t now) {
  os::RegKey key;
  // A reboot test that made no restart saved nothing: the S5 test's first
  // save makes the key, as for an S5 test alone.
  if (os::RegOpenKey(kLocalMachine, kStateKeyPath, AccessFor(kLocalMachine), &key) !=
      os::kErrorSuccess) {
    return;
  }
  // The registry's lazy flusher may write any of these out before the flush
  // (https://learn.microsoft.com/windows/win32/api/winreg/nf-winreg-regflushkey),
  // and a power loss keeps whatever it wrote. Until "RebootCount" is reset, the boot the
  // power loss causes takes the reboot test's count one past its last
  // restart, which no count saved here matches: the next start ends on the
  // counts, as after any unplanned boot. Once it is reset, that boot is the
  // S5 test's first restart, judged against a request made now rather than
  // the reboot test's last one.
  SaveRestartRequest(now);
  constexpr int32_t kFirstRestart = 1;
  SaveDword(L"TestCount", kFirstRestart);
  os::ErrorCode kind = os::RegRemoveValue(key, L"RebootEnabled");
  if (kind != os::kErrorSuccess && kind != os::kErrorFileNotFound) {
    // Still the reboot test's key: a reset count would resume the reboot
    // test. The S5 test's first save makes a key of its own.
    key.Close();
    DeleteTestState();
    return;
  }
  SaveDword(L"RebootCount", kFirstRestart - 1);
  os::RegFlush(key);
}

bool LoadTestState(TestConfig* config, int32_t* testCount) {
  *config = ZeroTestConfig();
  os::RegKey key;
  if (os::RegOpenKey(kLocalMachine, kStateKeyPath, StateKeyAccess(), &key) != os::kErrorSuccess) {
    return false;
  }
  // Every value is read with the size found for "CheckDeviceEnabled": without
  // it, none of them can be read.
  uint32_t size = 0;
  bool readable =
      os::RegQueryValue(key, L"CheckDeviceEnabled", nullptr, nullptr, &size) == os::kErrorSuccess &&
      size != 0;

  Taken taken = TakeValue(key, readable, L"RebootEnabled", &config->RebootEnabled, Kind::Flag);
  if (taken == Taken::Damaged) return false;
  if (taken == Taken::Yes) LogLine("\nRebootEnabled: %u\n", config->RebootEnabled);
  taken = TakeValue(key, readable, L"S5Enabled", &config->S5Enabled, Kind::Flag);
  if (taken == Taken::Damaged) return false;
  if (taken == Taken::Yes) LogLine("\nS5Enabled: %u\n", config->S5Enabled);
  if (config->S5Enabled != 1 && config->RebootEnabled != 1) {
    LogLine("\nCan not read parameter from register table\n");
    return false;
  }

  for (const RequiredValue& value : kRequiredValues) {
    if (!IsRead(value.when, *config)) continue;
    int32_t* target = value.field != nullptr ? &(config->*value.field) : testCount;
    if (TakeValue(key, readable, value.name, target, value.kind) != Taken::Yes) return false;
    LogLine(value.echo, *target);
  }

  taken = TakeValue(key, readable, L"SkipEnabled", &config->SkipEnabled, Kind::Flag);
  if (taken == Taken::Damaged) return false;
  if (taken == Taken::Yes) {
    LogLine("SkipEnabled: %u\n", config->SkipEnabled);
  } else {
    config->SkipEnabled = 0;
  }

  int32_t rebootCount = 0;
  if (TakeValue(key, readable, L"RebootCount", &rebootCount) != Taken::Yes) return false;
  LogLine("RebootCount: %u\n", rebootCount);
  if (*testCount != rebootCount) {
    key.Close();
    EndOnCountMismatch();
  }

  int32_t factory = 0;
  if (TakeValue(key, readable, L"Factory", &factory, Kind::Flag) != Taken::Yes) return false;
  AppState.FactoryMode = static_cast<uint8_t>(factory);
  LogLine("FactoryMode: %u\n\n", AppState.FactoryMode);
  return true;
}

bool TestStateKeyExists() {
  os::RegKey key;
  return os::RegOpenKey(kLocalMachine, kStateKeyPath, StateKeyAccess(), &key) == os::kErrorSuccess;
}

int32_t DeleteTestState() {
  os::OsVersion version{};
  bool extended = os::GetOsVersion(&version) && version.major >= 6 && os::HasRegDeleteKeyEx();
  bool deleted = os::RegDeleteKey(kLocalMachine, kStateKeyPath) == os::kErrorSuccess;
  if (extended) {
    deleted =
        os::RegDeleteKeyEx(kLocalMachine, kStateKeyPath, StateKeyView()) == os::kErrorSuccess &&
        deleted;
  }
  return deleted ? 1 : 0;
}
