// The process's environment variables as Windows expands them in text such
// as a REG_EXPAND_SZ value ("%SystemRoot%\MEMORY.DMP").
#pragma once

#include <string>

namespace os {

// ExpandEnvironmentStringsW: each %name% the environment defines (in any
// letter case) becomes its value; a name it does not define is left as it
// is. False when the call fails.
bool ExpandEnvironmentVariables(const std::wstring& text, std::wstring* expanded);

}  // namespace os
