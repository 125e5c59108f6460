// The registry as the tool uses it: its state key under HKEY_LOCAL_MACHINE in
// the native view, the per-user StartPage key, values read with the
// registry's own size rules.
#include <cstring>
#include <string>
#include <vector>

#include "contract/seam_test.h"
#include "os/environment.h"
#include "os/errors.h"
#include "os/registry.h"
#include "os/system_info.h"
#include "state/state_key.h"

namespace contract {
namespace {

struct Root {
  const char* description;
  os::RegRoot root;
  bool nativeView;  // HKEY_LOCAL_MACHINE keys are opened in the native view
};

const Root kRoots[] = {
    {"HKEY_LOCAL_MACHINE, native view", os::RegRoot::LocalMachine, true},
    {"HKEY_CURRENT_USER, no view flag", os::RegRoot::CurrentUser, false},
};

uint32_t AccessFor(const Root& root) {
  if (!root.nativeView) return os::kKeyAllAccess;
  return NativeAccessFor(MachineIs64Bit());
}

uint32_t NativeAccess() { return AccessFor(kRoots[0]); }

std::vector<char> Bytes(const void* data, size_t size) {
  const char* begin = static_cast<const char*>(data);
  return std::vector<char>(begin, begin + size);
}

// A REG_SZ as the tool stores "LogFileName": the terminating NUL included.
std::vector<char> StringValue(const std::wstring& text) {
  return Bytes(text.c_str(), (text.size() + 1) * sizeof(wchar_t));
}

std::vector<char> DwordValue(uint32_t value) { return Bytes(&value, sizeof(value)); }

os::ErrorCode SetValue(const os::RegKey& key, const wchar_t* name, uint32_t type,
              const std::vector<char>& data) {
  return os::RegSetValue(key, name, type, data.data(), static_cast<uint32_t>(data.size()));
}

// The stored type and bytes of a value, by the size-then-read sequence the
// tool uses.
struct StoredValue {
  os::ErrorCode result = ~0u;  // no call yet
  uint32_t type = 0;
  std::vector<char> data;
};

StoredValue ReadValue(const os::RegKey& key, const wchar_t* name) {
  StoredValue value;
  uint32_t size = 0;
  value.result = os::RegQueryValue(key, name, nullptr, nullptr, &size);
  if (value.result != os::kErrorSuccess) return value;
  value.data.resize(size);
  value.result = os::RegQueryValue(key, name, &value.type, value.data.data(), &size);
  value.data.resize(size);
  return value;
}

using RegistryContract = SeamTest;

TEST_F(RegistryContract, OpeningAMissingKeyFailsAndLeavesTheKeyClosed) {
  for (const Root& root : kRoots) {
    SCOPED_TRACE(root.description);
    os::RegKey key;
    EXPECT_EQ(os::kErrorFileNotFound,
              os::RegOpenKey(root.root, RegistryTestKey(), AccessFor(root), &key));
    EXPECT_FALSE(key.IsOpen());
  }
}

TEST_F(RegistryContract, CreatedKeyCanBeOpenedAgainWithItsValues) {
  for (const Root& root : kRoots) {
    SCOPED_TRACE(root.description);
    {
      os::RegKey key;
      // The whole path is created, parents included.
      ASSERT_EQ(os::kErrorSuccess,
                os::RegCreateKey(root.root, RegistryTestKey(), AccessFor(root), &key));
      ASSERT_TRUE(key.IsOpen());
      ASSERT_EQ(os::kErrorSuccess, SetValue(key, L"Cycle", os::kRegDword, DwordValue(3)));
    }
    os::RegKey opened;
    ASSERT_EQ(os::kErrorSuccess,
              os::RegOpenKey(root.root, RegistryTestKey(), AccessFor(root), &opened));
    StoredValue cycle = ReadValue(opened, L"Cycle");
    EXPECT_EQ(os::kErrorSuccess, cycle.result);
    EXPECT_EQ(os::kRegDword, cycle.type);
    EXPECT_EQ(DwordValue(3), cycle.data);

    // Creating a key that exists opens it and keeps what it holds.
    os::RegKey created;
    ASSERT_EQ(os::kErrorSuccess,
              os::RegCreateKey(root.root, RegistryTestKey(), AccessFor(root), &created));
    EXPECT_EQ(DwordValue(3), ReadValue(created, L"Cycle").data);
  }
}

TEST_F(RegistryContract, ClosedKeyIsNotOpen) {
  os::RegKey key;
  ASSERT_EQ(os::kErrorSuccess,
            os::RegCreateKey(os::RegRoot::LocalMachine, RegistryTestKey(), NativeAccess(), &key));
  os::RegKey moved = std::move(key);
  EXPECT_TRUE(moved.IsOpen());
  moved.Close();
  EXPECT_FALSE(moved.IsOpen());
  // A closed key is no handle at all: every call on it fails as one on an
  // invalid handle does, whatever the call.
  uint32_t size = 0;
  const uint32_t cycle = 3;
  EXPECT_EQ(os::kErrorInvalidHandle, os::RegQueryValue(moved, L"Cycle", nullptr, nullptr, &size));
  EXPECT_EQ(os::kErrorInvalidHandle,
            os::RegSetValue(moved, L"Cycle", os::kRegDword, &cycle, sizeof cycle));
  EXPECT_EQ(os::kErrorInvalidHandle, os::RegFlush(moved));
}

TEST_F(RegistryContract, QueryFollowsTheRegistrySizeRules) {
  const std::wstring logFileName = L"C:\\Tools\\Vireo_20140630_093005.log";
  const uint32_t stringSize = static_cast<uint32_t>((logFileName.size() + 1) * sizeof(wchar_t));
  os::RegKey key;
  ASSERT_EQ(os::kErrorSuccess,
            os::RegCreateKey(os::RegRoot::LocalMachine, RegistryTestKey(), NativeAccess(), &key));
  ASSERT_EQ(os::kErrorSuccess, SetValue(key, L"Cycle", os::kRegDword, DwordValue(3)));
  ASSERT_EQ(os::kErrorSuccess,
            SetValue(key, L"LogFileName", os::kRegSz, StringValue(logFileName)));

  const uint32_t kUnchecked = 0xFFFFFFFF;
  const struct {
    const char* description;
    const wchar_t* name;
    bool withBuffer;
    uint32_t bufferSize;
    bool askType;
    os::ErrorCode expectedResult;
    uint32_t expectedSize;  // kUnchecked where the registry leaves it unspecified
  } kCases[] = {
      {"size only, DWORD", L"Cycle", false, 0, true, os::kErrorSuccess, 4},
      {"size only, string counts its NUL", L"LogFileName", false, 0, true, os::kErrorSuccess,
       stringSize},
      {"buffer of the exact size", L"Cycle", true, 4, true, os::kErrorSuccess, 4},
      {"larger buffer reports the stored size", L"LogFileName", true, 1024, true,
       os::kErrorSuccess, stringSize},
      {"type not asked for", L"Cycle", true, 4, false, os::kErrorSuccess, 4},
      {"buffer too small reports the needed size", L"LogFileName", true, 8, true,
       os::kErrorMoreData, stringSize},
      // What the tool's state loader runs into when its size query failed.
      {"buffer given with size 0", L"Cycle", true, 0, true, os::kErrorMoreData, 4},
      {"missing value", L"RebootCount", true, 4, true, os::kErrorFileNotFound, kUnchecked},
      {"missing value, size only", L"RebootCount", false, 0, true, os::kErrorFileNotFound,
       kUnchecked},
  };
  for (const auto& test : kCases) {
    SCOPED_TRACE(test.description);
    std::vector<char> buffer(1024, '\x55');
    uint32_t type = 0xBAD;
    uint32_t size = test.bufferSize;
    os::ErrorCode result = os::RegQueryValue(key, test.name, test.askType ? &type : nullptr,
                                    test.withBuffer ? buffer.data() : nullptr, &size);
    EXPECT_EQ(test.expectedResult, result);
    if (test.expectedSize != kUnchecked) {
      EXPECT_EQ(test.expectedSize, size);
    }
    if (result != os::kErrorSuccess) continue;
    if (test.askType) {
      EXPECT_EQ(std::wstring(test.name) == L"Cycle" ? os::kRegDword : os::kRegSz, type);
    }
    if (test.withBuffer) {
      std::vector<char> expected = std::wstring(test.name) == L"Cycle"
                                       ? DwordValue(3)
                                       : StringValue(logFileName);
      EXPECT_EQ(expected, std::vector<char>(buffer.begin(), buffer.begin() + size));
    }
  }
}

TEST_F(RegistryContract, SettingAValueAgainReplacesTypeAndBytes) {
  const struct {
    const char* description;
    uint32_t firstType;
    std::vector<char> first;
    uint32_t secondType;
    std::vector<char> second;
  } kCases[] = {
      {"DWORD by DWORD", os::kRegDword, DwordValue(1), os::kRegDword, DwordValue(0xFFFFFFFF)},
      {"string by a shorter string", os::kRegSz, StringValue(L"C:\\Tools\\long-name.log"),
       os::kRegSz, StringValue(L"C:\\a.log")},
      {"string by DWORD", os::kRegSz, StringValue(L"text"), os::kRegDword, DwordValue(7)},
      {"DWORD by binary", os::kRegDword, DwordValue(7), os::kRegBinary,
       std::vector<char>{'\0', '\x01', '\xFF'}},
  };
  os::RegKey key;
  ASSERT_EQ(os::kErrorSuccess,
            os::RegCreateKey(os::RegRoot::LocalMachine, RegistryTestKey(), NativeAccess(), &key));
  for (const auto& test : kCases) {
    SCOPED_TRACE(test.description);
    ASSERT_EQ(os::kErrorSuccess, SetValue(key, L"Value", test.firstType, test.first));
    ASSERT_EQ(os::kErrorSuccess, SetValue(key, L"Value", test.secondType, test.second));
    StoredValue stored = ReadValue(key, L"Value");
    EXPECT_EQ(os::kErrorSuccess, stored.result);
    EXPECT_EQ(test.secondType, stored.type);
    EXPECT_EQ(test.second, stored.data);
  }
}

// A path setting such as CrashControl's DumpFile: the registry hands back
// the REG_EXPAND_SZ as stored, and the caller expands it.
TEST_F(RegistryContract, AnExpandableStringComesBackUnexpandedForTheEnvironmentToExpand) {
  const std::wstring stored = L"%SystemRoot%\\MEMORY.DMP";
  os::RegKey key;
  ASSERT_EQ(os::kErrorSuccess,
            os::RegCreateKey(os::RegRoot::LocalMachine, RegistryTestKey(), NativeAccess(), &key));
  ASSERT_EQ(os::kErrorSuccess, SetValue(key, L"DumpFile", os::kRegExpandSz, StringValue(stored)));
  StoredValue read = ReadValue(key, L"DumpFile");
  EXPECT_EQ(os::kErrorSuccess, read.result);
  EXPECT_EQ(os::kRegExpandSz, read.type);
  EXPECT_EQ(StringValue(stored), read.data);

  const std::wstring windows = os::WindowsDirectory();
  const struct {
    const char* description;
    const wchar_t* text;
    std::wstring expanded;
  } kCases[] = {
      {"the Windows folder", L"%SystemRoot%\\MEMORY.DMP", windows + L"\\MEMORY.DMP"},
      {"a name in any letter case", L"%SYSTEMROOT%\\Minidump", windows + L"\\Minidump"},
      {"its drive", L"%SystemDrive%\\Dumps", windows.substr(0, 2) + L"\\Dumps"},
      {"a name the environment lacks stays", L"%VireoNoSuchVariable%\\MEMORY.DMP",
       L"%VireoNoSuchVariable%\\MEMORY.DMP"},
      {"no reference", L"D:\\Dumps\\MEMORY.DMP", L"D:\\Dumps\\MEMORY.DMP"},
  };
  for (const auto& test : kCases) {
    SCOPED_TRACE(test.description);
    std::wstring expanded;
    ASSERT_TRUE(os::ExpandEnvironmentVariables(test.text, &expanded));
    EXPECT_EQ(test.expanded, expanded);
  }
}

// What a saved test relies on before its restart: the flush succeeds on an
// open key and the values stay as set.
TEST_F(RegistryContract, FlushSucceedsOnAnOpenKeyAndKeepsItsValues) {
  for (const Root& root : kRoots) {
    SCOPED_TRACE(root.description);
    os::RegKey key;
    ASSERT_EQ(os::kErrorSuccess,
              os::RegCreateKey(root.root, RegistryTestKey(), AccessFor(root), &key));
    ASSERT_EQ(os::kErrorSuccess, SetValue(key, L"TestCount", os::kRegDword, DwordValue(2)));
    EXPECT_EQ(os::kErrorSuccess, os::RegFlush(key));
    EXPECT_EQ(os::kErrorSuccess, os::RegFlush(key)) << "nothing new to flush is no error";
    os::RegKey opened;
    ASSERT_EQ(os::kErrorSuccess,
              os::RegOpenKey(root.root, RegistryTestKey(), AccessFor(root), &opened));
    EXPECT_EQ(DwordValue(2), ReadValue(opened, L"TestCount").data);
  }
  os::RegKey closed;
  EXPECT_NE(os::kErrorSuccess, os::RegFlush(closed));
}

// How a saved test changes its kind: one value goes, the others stay.
TEST_F(RegistryContract, ADeletedValueIsGoneAndTheKeysOtherValuesStay) {
  for (const Root& root : kRoots) {
    SCOPED_TRACE(root.description);
    os::RegKey key;
    ASSERT_EQ(os::kErrorSuccess,
              os::RegCreateKey(root.root, RegistryTestKey(), AccessFor(root), &key));
    ASSERT_EQ(os::kErrorSuccess, SetValue(key, L"RebootEnabled", os::kRegDword, DwordValue(1)));
    ASSERT_EQ(os::kErrorSuccess, SetValue(key, L"TestCount", os::kRegDword, DwordValue(2)));
    EXPECT_EQ(os::kErrorSuccess, os::RegRemoveValue(key, L"RebootEnabled"));
    EXPECT_EQ(os::kErrorSuccess, os::RegFlush(key));

    os::RegKey opened;
    ASSERT_EQ(os::kErrorSuccess,
              os::RegOpenKey(root.root, RegistryTestKey(), AccessFor(root), &opened));
    EXPECT_EQ(os::kErrorFileNotFound, ReadValue(opened, L"RebootEnabled").result);
    EXPECT_EQ(DwordValue(2), ReadValue(opened, L"TestCount").data);
    EXPECT_EQ(os::kErrorFileNotFound, os::RegRemoveValue(opened, L"RebootEnabled"))
        << "nothing left to delete";
  }
  os::RegKey closed;
  EXPECT_EQ(os::kErrorInvalidHandle, os::RegRemoveValue(closed, L"TestCount"));
}

TEST_F(RegistryContract, DeletedKeyCannotBeOpened) {
  // In the process's own view, where RegDeleteKey works.
  {
    os::RegKey key;
    ASSERT_EQ(os::kErrorSuccess, os::RegCreateKey(os::RegRoot::LocalMachine, RegistryTestKey(),
                                                  os::kKeyAllAccess, &key));
    ASSERT_EQ(os::kErrorSuccess, SetValue(key, L"TestCount", os::kRegDword, DwordValue(1)));
  }
  EXPECT_EQ(os::kErrorSuccess, os::RegDeleteKey(os::RegRoot::LocalMachine, RegistryTestKey()));
  os::RegKey key;
  EXPECT_EQ(os::kErrorFileNotFound, os::RegOpenKey(os::RegRoot::LocalMachine, RegistryTestKey(),
                                                   os::kKeyAllAccess, &key));
  // A second delete has nothing left to delete.
  EXPECT_EQ(os::kErrorFileNotFound,
            os::RegDeleteKey(os::RegRoot::LocalMachine, RegistryTestKey()));
}

}  // namespace
}  // namespace contract
