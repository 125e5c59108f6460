#include "sim/machine/crash_control.h"

#include <cstdint>

#include "os/little_endian.h"
#include "os/registry.h"
#include "sim/machine/environment.h"
#include "sim/machine/registry_store.h"
#include "sim/machine/windows_paths.h"

namespace sim {
namespace {

constexpr uint32_t kNoDump = 0;
constexpr uint32_t kSmallDump = 3;
constexpr size_t kMaxPath = 260;

std::string CrashControlFolder() {
  return KeyFolder(os::RegRoot::LocalMachine, L"SYSTEM\\CurrentControlSet\\Control\\CrashControl",
                   os::kKeyWow64_64Key);
}

std::wstring Utf16Text(const std::string& bytes) {
  std::wstring text;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    wchar_t c = static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]) |
                                     static_cast<unsigned char>(bytes[i + 1]) << 8);
    if (c == L'\0') break;
    text += c;
  }
  return text;
}

std::wstring PathSetting(const wchar_t* name, const std::wstring& fallback) {
  uint32_t type = 0;
  std::string bytes;
  if (!ReadValueFile(ValueFile(CrashControlFolder(), name), &type, &bytes)) return fallback;
  if (type != os::kRegSz && type != os::kRegExpandSz) return fallback;
  std::wstring path = Utf16Text(bytes);
  if (type == os::kRegExpandSz) path = ExpandEnvironment(path);
  const bool full = path.size() >= 3 && ((path[1] == L':' && path[2] == L'\\') ||
                                         (path[0] == L'\\' && path[1] == L'\\'));
  return full && path.size() < kMaxPath ? path : fallback;
}

uint32_t DumpKind() {
  uint32_t type = 0;
  std::string bytes;
  constexpr uint32_t kKernelDump = 2;
  if (!ReadValueFile(ValueFile(CrashControlFolder(), L"CrashDumpEnabled"), &type, &bytes) ||
      type != os::kRegDword || bytes.size() != 4) {
    return kKernelDump;
  }
  return GetLittleEndian32(reinterpret_cast<const uint8_t*>(bytes.data()));
}

}  // namespace

CrashDumpTargets ReadCrashDumpTargets() {
  const uint32_t kind = DumpKind();
  CrashDumpTargets targets;
  if (kind == kNoDump) return targets;
  if (kind != kSmallDump) {
    targets.dumpFile = PathSetting(L"DumpFile", WindowsDirectory() + L"\\MEMORY.DMP");
  }
  targets.minidumpFolder = PathSetting(L"MinidumpDir", WindowsDirectory() + L"\\Minidump");
  return targets;
}

}  // namespace sim
