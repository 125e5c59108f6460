#include "state/restart_time.h"

#include <cstdio>
#include <string>

#include "core/format.h"
#include "core/registry_values.h"
#include "os/registry.h"
#include "os/text.h"
#include "state/state_key.h"
#include "state/test_state.h"

namespace {

constexpr const wchar_t* kRestartTimeValue = L"RestartTime";

}  // namespace

void SaveRestartTime(const os::LocalTime& t) {
  std::string text = FormatText("%.4d-%.2d-%.2dT%.2d:%.2d:%.2d",
                                {t.year, t.month, t.day, t.hour, t.minute, t.second});
  std::string bytes = EncodeRegSz(os::AnsiToWide(text));
  SetKeyValue(os::RegRoot::LocalMachine, kStateKeyPath, kRestartTimeValue, os::kRegSz,
              bytes.data(), static_cast<uint32_t>(bytes.size()));
}

std::optional<os::LocalTime> LoadRestartTime() {
  os::RegKey key;
  if (os::RegOpenKey(os::RegRoot::LocalMachine, kStateKeyPath, StateKeyAccess(), &key) !=
      os::kErrorSuccess) {
    return std::nullopt;
  }
  std::wstring text;
  if (!ReadStringValue(key, kRestartTimeValue, 32, &text)) return std::nullopt;
  os::LocalTime t{};
  char tail = 0;
  if (std::sscanf(os::WideToAnsi(text).c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &t.year, &t.month,
                  &t.day, &t.hour, &t.minute, &t.second, &tail) != 6) {
    return std::nullopt;
  }
  return t;
}
