#include "state/start_page.h"

#include <string>

#include "core/log.h"
#include "core/paths.h"
#include "core/registry_values.h"
#include "os/files.h"
#include "os/registry.h"
#include "os/text.h"

namespace {

constexpr const wchar_t* kStartPageKey =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartPage";
constexpr const wchar_t* kOpenAtLogon = L"OpenAtLogon";

std::wstring MarkerPath() { return os::AnsiToWide(ProgramDirectoryAnsi() + "startscreen"); }

bool OpenStartPageKey(os::RegKey* key) {
  return os::RegOpenKey(os::RegRoot::CurrentUser, kStartPageKey, os::kKeyAllAccess, key) ==
         os::kErrorSuccess;
}

bool WriteOpenAtLogon(const os::RegKey& key, uint32_t value) {
  std::string bytes = EncodeDword(value);
  bool written =
      os::RegSetValue(key, kOpenAtLogon, os::kRegDword, bytes.data(), 4) == os::kErrorSuccess;
  if (!written) LogLine("Can not set OpenAtLogon parameters\n");
  return written;
}

bool CreateMarker(const std::wstring& path) {
  os::File marker = os::OpenFile(path, os::OpenMode::WriteTruncate);
  return marker.IsOpen();
}

}  // namespace

void SetBootToDesktop() {
  std::wstring marker = MarkerPath();
  os::RegKey key;
  if (!OpenStartPageKey(&key)) return;
  // A value that is not a four-byte number is treated as no setting at all.
  uint32_t openAtLogon = 0;
  if (ReadDwordValue(key, kOpenAtLogon, &openAtLogon) != DwordRead::Read) return;
  LogLine("bootAtLogon: %s\n",
          openAtLogon == 1 ? "Boots to the Start Screen" : "Boots to the Desktop");
  if (openAtLogon != 1 || !WriteOpenAtLogon(key, 0)) return;
  LogLine("Change to: Boots to the Desktop\n");
  if (!CreateMarker(marker)) {
    // Without the marker nothing would ever give the user the Start screen
    // back: keep the user's setting rather than lose it.
    WriteOpenAtLogon(key, 1);
    LogRed("Can not create %S, logon keeps the Start Screen\n", marker);
  }
}

void RestoreStartScreen() {
  std::wstring marker = MarkerPath();
  LogLine("RestoreBootToScreen\n");
  if (!os::FileExists(marker)) {
    LogLine("No need to restore");
    return;
  }
  os::RegKey key;
  // The marker stays for a later attempt.
  if (!OpenStartPageKey(&key)) return;
  if (WriteOpenAtLogon(key, 1)) LogLine("Change to: Boots to the Start Screen\n");
  os::DeleteFile(marker);
}
