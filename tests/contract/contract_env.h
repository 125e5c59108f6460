// What the seam's contract suite needs from the machine it runs on: the
// simulated machine natively, the real (Wine) one in the win32 build.
#pragma once

#include <string>

namespace contract {

// Called before every test: a clean place to work.
void SetUpMachine();
void TearDownMachine();

// A writable directory as a Windows path without trailing backslash; it is
// empty at the start of each test.
std::wstring TempDirectory();

// A registry path under HKEY_LOCAL_MACHINE\SOFTWARE that belongs to the
// suite (removed by TearDownMachine).
std::wstring RegistryTestKey();

// Makes a program that can be started in directory, named name, that
// creates the file marker (a full Windows path) when it runs and then ends.
void MakeMarkerProgram(const std::wstring& directory, const std::wstring& name,
                       const std::wstring& marker);

// True on a 64-bit machine where a 32-bit process sees two registry views.
bool MachineIs64Bit();

}  // namespace contract
