// Letter case as the C locale sees it: only a to z change.
#pragma once

#include <string>

inline std::wstring UpperCaseAscii(std::wstring text) {
  for (wchar_t& c : text) {
    if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
  }
  return text;
}
