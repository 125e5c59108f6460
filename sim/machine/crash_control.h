// The machine's crash-control settings, under
// HKLM\SYSTEM\CurrentControlSet\Control\CrashControl: which dumps a
// bugcheck writes and where.
#pragma once

#include <string>

namespace sim {

struct CrashDumpTargets {
  std::wstring dumpFile;        // empty: no kernel or complete dump
  std::wstring minidumpFolder;  // empty: no small dump
};

// CrashDumpEnabled 0 writes nothing and 3 the small dump alone; any other
// kind also writes its small dump. DumpFile and MinidumpDir name the places,
// with the environment's variables expanded; a value that names no full
// path leaves the place at its default in the Windows folder.
CrashDumpTargets ReadCrashDumpTargets();

}  // namespace sim
