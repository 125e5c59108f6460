// Device property values as the device lists and the filter take them.
#pragma once

#include <string>

// A property value up to its first NUL: the string itself, or the first
// string of a list.
std::wstring FirstString(const std::wstring& value);
