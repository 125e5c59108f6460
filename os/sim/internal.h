// Helpers shared by the simulated machine's parts; not for the tool's logic.
#pragma once

#include <string>

namespace sim {

void MakeDirectories(const std::string& hostPath);
bool ReadHostFile(const std::string& hostPath, std::string* content);
bool WriteHostFileAtomically(const std::string& hostPath, const std::string& content);
std::string Utf8(const std::wstring& text);
std::wstring Widen(const std::string& utf8);

// Drops what this process cached of the previous machine directory.
void ForgetCachedState();
void ForgetClock();
void ForgetConsole();

// The stand-ins and devices shipped with the simulator register themselves
// in RegisterBuiltins, which runs before the first registration or use.
void RegisterBuiltins();
void EnsureBuiltins();
// A new machine starts with the built-in stand-ins and devices only.
void ForgetStandIns();
void ForgetDevices();

}  // namespace sim
