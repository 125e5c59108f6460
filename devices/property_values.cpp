#include "devices/property_values.h"

std::wstring FirstString(const std::wstring& value) { return value.substr(0, value.find(L'\0')); }
