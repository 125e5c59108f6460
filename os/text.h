// Conversions between wide strings and the ANSI code page.
#pragma once

#include <string>

namespace os {

std::string WideToAnsi(const std::wstring& text);
std::wstring AnsiToWide(const std::string& text);

}  // namespace os
