// Devices of one setup class and device interfaces of one interface class:
// the system devices among which the ACPI control device's node is found,
// and the battery interfaces that the battery class driver answers on.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace os {

// One present device of the System setup class, as the search for the ACPI
// control device reads it. A value that cannot be read is marked so.
struct SystemClassDevice {
  bool enumeratorRead = false;
  std::wstring enumerator;  // SPDRP_ENUMERATOR_NAME, read into 520 bytes
  bool instanceIdRead = false;
  std::wstring instanceId;  // SetupDiGetDeviceInstanceIdW, 260 characters
};

// The present devices of the System setup class in enumeration order; false
// when the device set cannot be obtained.
bool ListSystemClassDevices(std::vector<SystemClassDevice>* devices);

enum class InterfaceLookup {
  Found,
  NoMoreItems,  // the index lies past the last interface
  Failed,       // this interface cannot be enumerated or has no readable path
};

class InterfaceSetImpl;

// The present interfaces of the battery class; closes itself.
class BatteryInterfaceSet {
 public:
  BatteryInterfaceSet();
  explicit BatteryInterfaceSet(InterfaceSetImpl* impl);
  BatteryInterfaceSet(BatteryInterfaceSet&&) noexcept;
  BatteryInterfaceSet& operator=(BatteryInterfaceSet&&) noexcept;
  ~BatteryInterfaceSet();

  bool IsOpen() const;

  // The device path of the interface at this index (0, 1, 2, ...), for
  // os::OpenDevice.
  InterfaceLookup PathAt(uint32_t index, std::wstring* path);

 private:
  std::unique_ptr<InterfaceSetImpl> impl_;
};

// SetupDiGetClassDevsW of the battery class with DIGCF_PRESENT |
// DIGCF_DEVICEINTERFACE; not open when the set cannot be obtained.
BatteryInterfaceSet OpenBatteryInterfaces();

}  // namespace os
