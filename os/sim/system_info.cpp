// The simulated machine is an NT system; its processor follows the "arch"
// setting, and the drive letters in the "remote_drives" setting (for example
// "Z") are network drives.
#include "os/system_info.h"

#include <cstdlib>

#include "os/sim/machine.h"

namespace os {

uint32_t PlatformId() {
  return static_cast<uint32_t>(
      std::strtoul(sim::GetSetting("platform_id", "2").c_str(), nullptr, 10));
}

uint32_t NativeProcessorArchitecture() {
  return sim::GetSetting("arch", "x64") == "x64" ? kProcessorArchitectureAmd64 : 0;
}

uint32_t DriveType(const std::wstring& root) {
  constexpr uint32_t kDriveFixed = 3;
  if (root.empty()) return 0;
  wchar_t letter = root[0];
  if (letter >= L'a' && letter <= L'z') letter = static_cast<wchar_t>(letter - L'a' + L'A');
  for (char remote : sim::GetSetting("remote_drives", "")) {
    char upper = remote >= 'a' && remote <= 'z' ? static_cast<char>(remote - 'a' + 'A') : remote;
    if (static_cast<wchar_t>(upper) == letter) return kDriveRemote;
  }
  return kDriveFixed;
}

}  // namespace os
