// Which present devices stay out of the device lists: those the user names
// in DevFilter.conf, and those whose hardware id is not a bus id.
#pragma once

#include <string>
#include <vector>

// The filter texts of DevFilter.conf in the current directory, read once for
// a whole snapshot; none when the file cannot be opened.
struct DeviceFilter {
  std::vector<std::wstring> texts;
};

DeviceFilter LoadDeviceFilter();

// True when the device is to be dropped: a filter text occurs in the
// upper-cased description (the texts themselves are taken as written).
bool IsDeviceFiltered(const std::wstring& description, const DeviceFilter& filter);

// True when the device is to be kept: its first hardware id carries a
// vendor and a device, or a vendor and a product.
bool HasBusIds(const std::wstring& hardwareId);
