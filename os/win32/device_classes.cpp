#include "os/device_classes.h"

#include <cstddef>
#include <cwchar>

#include "os/win32/scoped_handle.h"
#include "os/win32/windows_api.h"

#include <setupapi.h>

namespace os {
namespace {

// GUID_DEVCLASS_SYSTEM and the battery class (GUID_DEVCLASS_BATTERY, whose
// value the battery interfaces share), spelt out so that no header has to
// instantiate them.
constexpr GUID kSystemClass = {0x4D36E97D, 0xE325, 0x11CE,
                               {0xBF, 0xC1, 0x08, 0x00, 0x2B, 0xE1, 0x03, 0x18}};
constexpr GUID kBatteryClass = {0x72631E54, 0x78A4, 0x11D0,
                                {0xBC, 0xF7, 0x00, 0xAA, 0x00, 0xB7, 0xB3, 0x2A}};

constexpr DWORD kEnumeratorBufferBytes = 520;
constexpr DWORD kInstanceIdCharacters = 260;

struct DeviceInfoSetTraits {
  using Handle = HDEVINFO;
  static Handle Invalid() { return INVALID_HANDLE_VALUE; }
  static void Close(Handle handle) { SetupDiDestroyDeviceInfoList(handle); }
};
using ScopedDeviceInfoSet = win32::ScopedHandle<DeviceInfoSetTraits>;

// The 32-bit layout is what the detail's size field must name.
static_assert(sizeof(void*) != 4 || sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W) == 6,
              "SP_DEVICE_INTERFACE_DETAIL_DATA_W of a 32-bit process");

}  // namespace

bool ListSystemClassDevices(std::vector<SystemClassDevice>* devices) {
  devices->clear();
  ScopedDeviceInfoSet set(SetupDiGetClassDevsW(&kSystemClass, nullptr, nullptr, DIGCF_PRESENT));
  if (!set.IsValid()) return false;
  SP_DEVINFO_DATA member{};
  member.cbSize = sizeof(member);
  for (DWORD index = 0; SetupDiEnumDeviceInfo(set.Get(), index, &member); ++index) {
    SystemClassDevice device;
    // One character more than the system may fill keeps the text ended.
    wchar_t enumerator[kEnumeratorBufferBytes / sizeof(wchar_t) + 1] = {};
    if (SetupDiGetDeviceRegistryPropertyW(set.Get(), &member, SPDRP_ENUMERATOR_NAME, nullptr,
                                          reinterpret_cast<BYTE*>(enumerator),
                                          kEnumeratorBufferBytes, nullptr)) {
      device.enumeratorRead = true;
      device.enumerator = enumerator;
    }
    wchar_t instanceId[kInstanceIdCharacters + 1] = {};
    if (SetupDiGetDeviceInstanceIdW(set.Get(), &member, instanceId, kInstanceIdCharacters,
                                    nullptr)) {
      device.instanceIdRead = true;
      device.instanceId = instanceId;
    }
    devices->push_back(device);
    member = {};
    member.cbSize = sizeof(member);
  }
  return true;
}

class InterfaceSetImpl {
 public:
  explicit InterfaceSetImpl(HDEVINFO set) : set_(set) {}
  HDEVINFO set() const { return set_.Get(); }

 private:
  ScopedDeviceInfoSet set_;
};

BatteryInterfaceSet::BatteryInterfaceSet() = default;
BatteryInterfaceSet::BatteryInterfaceSet(InterfaceSetImpl* impl) : impl_(impl) {}
BatteryInterfaceSet::BatteryInterfaceSet(BatteryInterfaceSet&&) noexcept = default;
BatteryInterfaceSet& BatteryInterfaceSet::operator=(BatteryInterfaceSet&&) noexcept = default;
BatteryInterfaceSet::~BatteryInterfaceSet() = default;
bool BatteryInterfaceSet::IsOpen() const { return impl_ != nullptr; }

InterfaceLookup BatteryInterfaceSet::PathAt(uint32_t index, std::wstring* path) {
  if (!impl_) return InterfaceLookup::Failed;
  SP_DEVICE_INTERFACE_DATA interfaceData{};
  interfaceData.cbSize = sizeof(interfaceData);
  if (!SetupDiEnumDeviceInterfaces(impl_->set(), nullptr, &kBatteryClass, index,
                                   &interfaceData)) {
    return GetLastError() == ERROR_NO_MORE_ITEMS ? InterfaceLookup::NoMoreItems
                                                 : InterfaceLookup::Failed;
  }
  DWORD required = 0;
  if (SetupDiGetDeviceInterfaceDetailW(impl_->set(), &interfaceData, nullptr, 0, &required,
                                       nullptr) ||
      GetLastError() != ERROR_INSUFFICIENT_BUFFER ||
      required < sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W)) {
    return InterfaceLookup::Failed;
  }
  // Zeroed, and one character longer than asked for, so that the path ends.
  std::vector<wchar_t> storage(required / sizeof(wchar_t) + 2, L'\0');
  auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(storage.data());
  detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W);
  if (!SetupDiGetDeviceInterfaceDetailW(impl_->set(), &interfaceData, detail, required, nullptr,
                                        nullptr)) {
    return InterfaceLookup::Failed;
  }
  *path = detail->DevicePath;
  return InterfaceLookup::Found;
}

BatteryInterfaceSet OpenBatteryInterfaces() {
  HDEVINFO set =
      SetupDiGetClassDevsW(&kBatteryClass, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
  if (set == INVALID_HANDLE_VALUE) return BatteryInterfaceSet();
  return BatteryInterfaceSet(new InterfaceSetImpl(set));
}

}  // namespace os
