// Shell folders and sounds.
#pragma once

#include <cstdint>
#include <string>

namespace os {

// The Program Files folder (CSIDL_PROGRAM_FILES), without trailing
// backslash; empty when the shell cannot tell.
std::wstring ProgramFilesDirectory();

void Beep(uint32_t frequency, uint32_t milliseconds);

}  // namespace os
