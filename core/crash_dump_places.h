// Where Windows writes its crash dumps: the kernel (or complete) dump's file
// and the folder of the small dumps, as the crash-control settings under
// HKLM\SYSTEM\CurrentControlSet\Control\CrashControl name them (DumpFile and
// MinidumpDir, REG_EXPAND_SZ, by default %SystemRoot%\MEMORY.DMP and
// %SystemRoot%\Minidump).
#pragma once

#include <string>

struct CrashDumpPlaces {
  std::wstring dumpFile;
  std::wstring minidumpFolder;
};

// The places the settings name now. Each one that is missing, empty, of
// another type than a string, too long for a path, not a full path or
// naming a variable the environment lacks is the default instead.
CrashDumpPlaces ConfiguredCrashDumpPlaces();
CrashDumpPlaces DefaultCrashDumpPlaces();

// The path this 32-bit process opens to reach a file of the native system:
// on 64-bit Windows the file system redirector sends its calls on
// <Windows>\System32 to SysWOW64, so that folder is reached as Sysnative.
std::wstring NativeFilePath(const std::wstring& path);
