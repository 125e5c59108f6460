// The device classes of the simulated machine. The System class devices are
// the members of the device table whose class is "System", with the
// enumerator's name taken from the instance id as Windows derives it; the
// battery interfaces are the batteries of its table.
#include "os/device_classes.h"

#include "sim/machine/batteries.h"
#include "sim/machine/battery_devices.h"
#include "sim/machine/device_table.h"

namespace os {

bool ListSystemClassDevices(std::vector<SystemClassDevice>* devices) {
  devices->clear();
  // Every device set of the machine fails alike.
  if (sim::DeviceSetError() != 0) return false;
  for (const sim::SimDevice& device : sim::Devices()) {
    if (!device.classReadable || device.className != L"System") continue;
    SystemClassDevice member;
    if (!device.instanceId.empty()) {
      member.instanceIdRead = true;
      member.instanceId = device.instanceId;
      member.enumeratorRead = true;
      member.enumerator = device.instanceId.substr(0, device.instanceId.find(L'\\'));
    }
    devices->push_back(member);
  }
  return true;
}

class InterfaceSetImpl {
 public:
  explicit InterfaceSetImpl(std::vector<sim::SimBattery> batteries)
      : batteries_(std::move(batteries)) {}
  const std::vector<sim::SimBattery>& batteries() const { return batteries_; }

 private:
  std::vector<sim::SimBattery> batteries_;
};

BatteryInterfaceSet::BatteryInterfaceSet() = default;
BatteryInterfaceSet::BatteryInterfaceSet(InterfaceSetImpl* impl) : impl_(impl) {}
BatteryInterfaceSet::BatteryInterfaceSet(BatteryInterfaceSet&&) noexcept = default;
BatteryInterfaceSet& BatteryInterfaceSet::operator=(BatteryInterfaceSet&&) noexcept = default;
BatteryInterfaceSet::~BatteryInterfaceSet() = default;
bool BatteryInterfaceSet::IsOpen() const { return impl_ != nullptr; }

InterfaceLookup BatteryInterfaceSet::PathAt(uint32_t index, std::wstring* path) {
  if (!impl_) return InterfaceLookup::Failed;
  const std::vector<sim::SimBattery>& batteries = impl_->batteries();
  if (index >= batteries.size()) return InterfaceLookup::NoMoreItems;
  const std::string& fail = batteries[index].fail;
  if (fail == "enumerate" || fail == "detail") return InterfaceLookup::Failed;
  *path = sim::BatteryPath(index);
  return InterfaceLookup::Found;
}

BatteryInterfaceSet OpenBatteryInterfaces() {
  if (sim::BatterySetFails()) return BatteryInterfaceSet();
  std::vector<sim::SimBattery> batteries = sim::Batteries();
  sim::RegisterBatteryDevices(batteries);
  return BatteryInterfaceSet(new InterfaceSetImpl(std::move(batteries)));
}

}  // namespace os
