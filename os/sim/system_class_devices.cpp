// The System class devices of the simulated machine: the members of the
// device table whose class is "System", with the enumerator's name taken
// from the instance id as Windows derives it.
#include <cstdlib>

#include "os/device_classes.h"
#include "os/sim/machine.h"

namespace os {

bool ListSystemClassDevices(std::vector<SystemClassDevice>* devices) {
  devices->clear();
  // Every device set of the machine fails alike.
  if (std::strtoul(sim::GetSetting("device_set_error", "0").c_str(), nullptr, 10) != 0) {
    return false;
  }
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

}  // namespace os
