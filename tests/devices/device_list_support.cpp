#include "devices/device_list_support.h"

#include "core/log_stream.h"
#include "sim/machine/device_table.h"
#include "sim/machine/windows_paths.h"

namespace devicetest {

sim::SimDevice Device(const wchar_t* className, const wchar_t* description,
                      std::vector<std::wstring> hardwareIds, uint32_t problem) {
  sim::SimDevice device;
  device.className = className;
  device.description = description;
  device.hardwareIds = std::move(hardwareIds);
  device.problem = problem;
  return device;
}

std::string ListText(const std::string& records, const char* generated) {
  return std::string("Device category to generate: \nGenerated in ") + generated + "\n\n" + records;
}

void PlaceList(const wchar_t* path, const std::string& text) {
  sim::PlaceFile(path, ToTextMode(text));
}

}  // namespace devicetest
