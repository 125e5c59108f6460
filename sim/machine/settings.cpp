#include "sim/machine/settings.h"

#include <map>
#include <mutex>
#include <optional>
#include <string_view>

#include "sim/machine/directory.h"
#include "sim/machine/host_files.h"
#include "sim/machine/machine_store.h"
#include "sim/machine/path_order.h"

namespace sim {
namespace {

// Settings are read at every registry write (the power-cut counters) and
// every path the program names, and written rarely: the process keeps what
// it read for the store's generation (machine_store.h), and a write forgets
// that setting.
struct KnownSettings {
  std::recursive_mutex mutex;
  uint64_t generation = 0;
  // nullopt: no file. PathLess: looked up without memcmp (path_order.h).
  std::map<std::string, std::optional<std::string>, PathLess> values;
};

KnownSettings& Known() {
  static KnownSettings* known = new KnownSettings;
  return *known;
}

std::optional<std::string> ReadSetting(std::string_view name) {
  std::string value;
  if (!ReadHostFile(Directory() + "/settings/" + std::string(name), &value)) return std::nullopt;
  while (!value.empty() && (value.back() == '\n' || value.back() == '\r')) value.pop_back();
  return value;
}

}  // namespace

std::string GetSetting(std::string_view name, const std::string& fallback) {
  Directory();  // a machine first: taking one reads settings
  KnownSettings& known = Known();
  std::lock_guard<std::recursive_mutex> lock(known.mutex);
  const uint64_t generation = StoreGeneration();
  if (known.generation != generation) {
    known.values.clear();
    known.generation = generation;
  }
  auto found = known.values.find(name);
  if (found == known.values.end()) found = known.values.emplace(name, ReadSetting(name)).first;
  return found->second.value_or(fallback);
}

void SetSetting(const std::string& name, const std::string& value) {
  MakeDirectories(Directory() + "/settings");
  WriteHostFileAtomically(Directory() + "/settings/" + name, value);
  KnownSettings& known = Known();
  std::lock_guard<std::recursive_mutex> lock(known.mutex);
  known.values.erase(name);
}

bool Is64BitMachine() { return GetSetting("arch", "x64") != "x86"; }

}  // namespace sim
