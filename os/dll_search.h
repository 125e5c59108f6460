// Where the program's DLLs come from: the system folder only, never the
// program's folder or the current one, where anyone may have put a file of
// the same name for an elevated program to load.
#pragma once

namespace os {

// Called first thing in each program's entry point.
void RestrictDllSearchToSystem();

}  // namespace os
