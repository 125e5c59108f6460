// The environment of the simulated machine's processes: the variables
// Windows gives every process that name its folders (SystemRoot, windir,
// SystemDrive), expanded in text as ExpandEnvironmentStringsW does.
#pragma once

#include <string>

namespace sim {

// Each %name% of a defined variable (in any letter case) becomes its value;
// any other text, an undefined %name% included, is kept as it is.
std::wstring ExpandEnvironment(const std::wstring& text);

}  // namespace sim
