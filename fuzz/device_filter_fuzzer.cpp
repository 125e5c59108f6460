// DevFilter.conf in the working directory, applied to a few believable
// device descriptions and to hardware ids taken from the input.
#include <cstddef>
#include <cstdint>
#include <string>

#include "devices/device_filter.h"
#include "fuzz/support/fuzz_machine.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzmachine::Prepare();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzmachine::StartFreshMachine();
  fuzzmachine::PlaceBytes(L"C:\\Vireo\\DevFilter.conf", data, size);
  DeviceFilter filter = LoadDeviceFilter();

  static const std::wstring kDescriptions[] = {
      L"USB Root Hub", L"Intel(R) Ethernet Connection", L"HID-compliant touch screen",
      L"Microsoft ACPI-Compliant Control Method Battery", L"",
      // What follows a NUL is not part of the description.
      std::wstring(L"camera\0HIDDEN", 13)};
  for (const std::wstring& description : kDescriptions) IsDeviceFiltered(description, filter);
  // Each filter text also stands as a description and as a hardware id, so
  // wide characters beyond ASCII reach the upper-casing and the ANSI
  // conversion.
  for (const std::wstring& text : filter.texts) {
    IsDeviceFiltered(text, filter);
    HasBusIds(text);
  }
  return 0;
}
