// The device snapshot: the text of a device list file (devices/list_records.h)
// with one record per kept present device. A line whose value cannot be read
// is left out.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// The header and the records of every kept present device.
std::string BuildDeviceSnapshot();

// Appends the records; false when the device set cannot be opened.
bool CollectDeviceRecords(std::string* text);

// Appends label, the value (up to its first NUL, in the ANSI code page) and
// a line end.
void AppendPropertyLine(std::string_view label, const std::wstring& value, std::string* text);

// Cuts off the end of the text every last line that holds the first label,
// then every last line that holds the next one, and leaves the text ending
// in a line end: the lines a dropped device had already written go.
void RemoveUnfinishedRecord(std::string* text, std::initializer_list<std::string_view> labels);
