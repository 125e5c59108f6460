// The simulated machine's devices: a table in devices.txt of the machine
// directory, read afresh each time the device set is opened, so that a test
// or a person can change the machine between two snapshots.
#include "os/devices.h"

#include <cstdlib>
#include <sstream>

#include "os/sim/internal.h"
#include "os/sim/machine.h"

namespace sim {
namespace {

constexpr char kDevicesHeader[] =
    "# Present devices of the simulated machine, in enumeration order (UTF-8).\n"
    "# \"[device]\" starts a device; each property follows as key=value:\n"
    "#   class=, description=, hardware_id= (one line per id, the first first),\n"
    "#   problem=N (nonzero: the node has problem N), status=unreadable,\n"
    "#   instance_id= (the device instance id, enumerator first).\n"
    "# A property without its line cannot be read.\n";

std::string DevicesPath() { return Directory() + "/devices.txt"; }

std::vector<SimDevice> ParseDevices(const std::string& text) {
  std::vector<SimDevice> devices;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    if (line == "[device]") {
      SimDevice device;
      device.classReadable = false;
      device.descriptionReadable = false;
      device.hardwareIdsReadable = false;
      devices.push_back(device);
      continue;
    }
    size_t equals = line.find('=');
    if (devices.empty() || equals == std::string::npos) continue;
    std::string key = line.substr(0, equals);
    std::wstring value = Widen(line.substr(equals + 1));
    SimDevice& device = devices.back();
    if (key == "class") {
      device.className = value;
      device.classReadable = true;
    } else if (key == "description") {
      device.description = value;
      device.descriptionReadable = true;
    } else if (key == "hardware_id") {
      device.hardwareIds.push_back(value);
      device.hardwareIdsReadable = true;
    } else if (key == "problem") {
      device.problem = static_cast<uint32_t>(std::strtoul(line.c_str() + equals + 1, nullptr, 0));
    } else if (key == "status" && value == L"unreadable") {
      device.statusReadable = false;
    } else if (key == "instance_id") {
      device.instanceId = value;
    }
  }
  return devices;
}

std::string FormatDevices(const std::vector<SimDevice>& devices) {
  std::string text = kDevicesHeader;
  for (const SimDevice& device : devices) {
    text += "[device]\n";
    if (device.classReadable) text += "class=" + Utf8(device.className) + "\n";
    if (device.descriptionReadable) text += "description=" + Utf8(device.description) + "\n";
    if (device.hardwareIdsReadable) {
      for (const std::wstring& id : device.hardwareIds) text += "hardware_id=" + Utf8(id) + "\n";
    }
    if (device.problem != 0) text += "problem=" + std::to_string(device.problem) + "\n";
    if (!device.statusReadable) text += "status=unreadable\n";
    if (!device.instanceId.empty()) text += "instance_id=" + Utf8(device.instanceId) + "\n";
  }
  return text;
}

// What a started device without trouble reports: driver loaded, started,
// disableable, enumerated and driven by NT.
constexpr uint32_t kWorkingStatus = 0x0180200A;
constexpr uint32_t kStarted = 0x8;

}  // namespace

void SetDevices(const std::vector<SimDevice>& devices) {
  WriteHostFileAtomically(DevicesPath(), FormatDevices(devices));
}

std::vector<SimDevice> Devices() {
  std::string text;
  if (!ReadHostFile(DevicesPath(), &text)) return {};
  return ParseDevices(text);
}

void SetDeviceSetError(uint32_t error) { SetSetting("device_set_error", std::to_string(error)); }

}  // namespace sim

namespace os {

class DeviceSetImpl {
 public:
  explicit DeviceSetImpl(std::vector<sim::SimDevice> devices) : devices_(std::move(devices)) {}
  const sim::SimDevice* current() const {
    return current_ < devices_.size() ? &devices_[current_] : nullptr;
  }
  bool Select(uint32_t index) {
    current_ = index;
    return index < devices_.size();
  }

 private:
  std::vector<sim::SimDevice> devices_;
  size_t current_ = static_cast<size_t>(-1);
};

DeviceSet::DeviceSet() = default;
DeviceSet::DeviceSet(DeviceSetImpl* impl) : impl_(impl) {}
DeviceSet::DeviceSet(DeviceSet&&) noexcept = default;
DeviceSet& DeviceSet::operator=(DeviceSet&&) noexcept = default;
DeviceSet::~DeviceSet() = default;

bool DeviceSet::IsOpen() const { return impl_ != nullptr; }

bool DeviceSet::SelectMember(uint32_t index) { return impl_ && impl_->Select(index); }

bool DeviceSet::ReadProperty(DeviceProperty property, std::wstring* value) {
  const sim::SimDevice* device = impl_ ? impl_->current() : nullptr;
  if (device == nullptr) return false;
  switch (property) {
    case DeviceProperty::ClassName:
      if (!device->classReadable) return false;
      *value = device->className + L'\0';
      return true;
    case DeviceProperty::Description:
      if (!device->descriptionReadable) return false;
      *value = device->description + L'\0';
      return true;
    case DeviceProperty::HardwareIds:
      if (!device->hardwareIdsReadable) return false;
      value->clear();
      for (const std::wstring& id : device->hardwareIds) *value += id + L'\0';
      *value += L'\0';
      return true;
  }
  return false;
}

bool DeviceSet::ReadStatus(uint32_t* status, uint32_t* problem) {
  const sim::SimDevice* device = impl_ ? impl_->current() : nullptr;
  if (device == nullptr || !device->statusReadable) return false;
  *status = device->problem != 0 ? (sim::kWorkingStatus & ~sim::kStarted) | kDeviceHasProblem
                                 : sim::kWorkingStatus;
  *problem = device->problem;
  return true;
}

DeviceSet OpenPresentDevices(uint32_t* error) {
  *error = static_cast<uint32_t>(
      std::strtoul(sim::GetSetting("device_set_error", "0").c_str(), nullptr, 10));
  if (*error != 0) return DeviceSet();
  return DeviceSet(new DeviceSetImpl(sim::Devices()));
}

}  // namespace os
