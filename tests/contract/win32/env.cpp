// The contract suite on real Windows (or Wine): a folder under the user's
// temporary directory and a registry key per test process, both removed
// after every test.
#include "contract/contract_env.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "os/process.h"
#include "os/text.h"
#include "os/win32/windows_api.h"

namespace contract {
namespace {

const wchar_t kTestKeyParent[] = L"SOFTWARE\\VireoContractTest";
const wchar_t kMarkerProgram[] = L"contract_marker_program.exe";

std::wstring ProcessId() { return std::to_wstring(GetCurrentProcessId()); }

std::wstring DirectoryOf(const std::wstring& path) {
  return path.substr(0, path.find_last_of(L'\\'));
}

bool EndsWithNoCase(const std::wstring& text, const std::wstring& suffix) {
  return text.size() >= suffix.size() &&
         CompareStringOrdinal(text.c_str() + text.size() - suffix.size(),
                              static_cast<int>(suffix.size()), suffix.c_str(),
                              static_cast<int>(suffix.size()), TRUE) == CSTR_EQUAL;
}

// RegDeleteKeyExW removes only keys without subkeys, and RegDeleteTreeW has
// no view flag, so the tree is taken apart by hand in one view.
void DeleteKeyTree(HKEY root, const std::wstring& path, REGSAM view) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ | view, &key) != ERROR_SUCCESS) return;
  std::vector<std::wstring> children;
  for (DWORD index = 0;; ++index) {
    wchar_t name[256];
    DWORD length = 256;
    if (RegEnumKeyExW(key, index, name, &length, nullptr, nullptr, nullptr, nullptr) !=
        ERROR_SUCCESS) {
      break;
    }
    children.emplace_back(name, length);
  }
  RegCloseKey(key);
  for (const std::wstring& child : children) DeleteKeyTree(root, path + L"\\" + child, view);
  RegDeleteKeyExW(root, path.c_str(), view, 0);
}

// Both roots, both views: the suite writes the same path under
// HKEY_CURRENT_USER too. The parent goes only when no other run still uses it.
void RemoveTestKeys() {
  for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
    for (REGSAM view : {KEY_WOW64_64KEY, KEY_WOW64_32KEY}) {
      DeleteKeyTree(root, RegistryTestKey(), view);
      RegDeleteKeyExW(root, kTestKeyParent, view, 0);
    }
  }
}

void WriteBytes(const std::wstring& path, const void* data, size_t size) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    ADD_FAILURE() << "cannot create " << os::WideToAnsi(path);
    return;
  }
  DWORD written = 0;
  if (!WriteFile(file, data, static_cast<DWORD>(size), &written, nullptr) || written != size) {
    ADD_FAILURE() << "cannot write " << os::WideToAnsi(path);
  }
  CloseHandle(file);
}

// A copy of the marker program, with the marker's path in a file beside it
// (the program takes no arguments, so that callers' parameters do not matter).
void PlaceMarkerProgram(const std::wstring& path, const std::wstring& marker) {
  const std::wstring original = DirectoryOf(os::ModuleFileName()) + L"\\" + kMarkerProgram;
  if (!CopyFileW(original.c_str(), path.c_str(), FALSE)) {
    ADD_FAILURE() << "cannot copy " << os::WideToAnsi(original);
    return;
  }
  WriteBytes(path + L".marker", marker.c_str(), marker.size() * sizeof(wchar_t));
}

}  // namespace

std::wstring TempDirectory() {
  wchar_t temp[MAX_PATH + 1];
  DWORD length = GetTempPathW(MAX_PATH + 1, temp);
  std::wstring directory(temp, length);
  if (!directory.empty() && directory.back() == L'\\') directory.pop_back();
  return directory + L"\\VireoContract-" + ProcessId();
}

std::wstring RegistryTestKey() { return std::wstring(kTestKeyParent) + L"\\" + ProcessId(); }

void SetUpMachine() {
  TearDownMachine();
  std::error_code error;
  std::filesystem::create_directories(TempDirectory(), error);
  ASSERT_FALSE(error) << "cannot create " << os::WideToAnsi(TempDirectory());
}

void TearDownMachine() {
  std::error_code error;
  std::filesystem::remove_all(TempDirectory(), error);
  RemoveTestKeys();
}

// A script runs the program in turn, so scripts and programs both take a
// moment before they leave their marker: a start that did not wait would
// find none.
void MakeMarkerProgram(const std::wstring& directory, const std::wstring& name,
                       const std::wstring& marker) {
  const std::wstring path = directory + L"\\" + name;
  if (EndsWithNoCase(name, L".exe")) {
    PlaceMarkerProgram(path, marker);
    return;
  }
  PlaceMarkerProgram(path + L".exe", marker);
  const std::string script = "@\"" + os::WideToAnsi(path + L".exe") + "\"\r\n";
  WriteBytes(path, script.data(), script.size());
}

bool MachineIs64Bit() { return os::IsWow64Process() != 0; }

}  // namespace contract
