// Settings of the simulated machine, one small file each (settings/<name>)
// that a test or a person may write.
#pragma once

#include <string>
#include <string_view>

namespace sim {

std::string GetSetting(std::string_view name, const std::string& fallback);
void SetSetting(const std::string& name, const std::string& value);

// Setting "arch": "x64" (the default) is 64-bit Windows, "x86" 32-bit,
// "arm64" 64-bit Windows on ARM (where the tool, an x86 program, runs
// under WOW64 as on x64).
bool Is64BitMachine();

}  // namespace sim
