// Processes on the simulated machine: the program's identity comes from the
// machine's settings, and a started program runs the stand-in registered
// for its file name.
#include "os/process.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include "os/sim/internal.h"
#include "os/sim/machine.h"

namespace sim {
namespace {

std::mutex standInMutex;
bool trapExit = false;
uint32_t lastExitCode = 0;

std::map<std::wstring, StandIn>& StandIns() {
  static std::map<std::wstring, StandIn> standIns;
  return standIns;
}

std::wstring Lower(std::wstring text) {
  for (wchar_t& c : text) {
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
  }
  return text;
}

bool IsFile(const std::string& hostPath) {
  struct stat info;
  return stat(hostPath.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool IsDirectory(const std::string& hostPath) {
  struct stat info;
  return stat(hostPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool ProgramIn(std::wstring directory, const std::wstring& program) {
  if (!directory.empty() && directory.back() != L'\\') directory += L'\\';
  std::wstring path = directory + program;
  if (IsFile(HostPath(path))) return true;
  // A name without extension may be an .exe.
  return program.find(L'.') == std::wstring::npos && IsFile(HostPath(path + L".exe"));
}

// Where the shell would find the program: in the working directory (which
// must exist), else in the system directory.
bool FindProgram(const os::LaunchRequest& request) {
  std::wstring program = request.program;
  if (program.find(L'\\') != std::wstring::npos || program.find(L':') != std::wstring::npos) {
    return ProgramIn(L"", program);
  }
  if (request.directory != nullptr && *request.directory != L'\0') {
    if (!IsDirectory(HostPath(request.directory))) return false;
    if (ProgramIn(request.directory, request.program)) return true;
  }
  return ProgramIn(L"C:\\Windows\\System32", request.program);
}

std::wstring FileNameOf(const std::wstring& program) {
  size_t slash = program.find_last_of(L"\\/");
  std::wstring name = slash == std::wstring::npos ? program : program.substr(slash + 1);
  if (name.find(L'.') == std::wstring::npos) name += L".exe";
  return Lower(name);
}

}  // namespace

std::wstring Widen(const std::string& utf8) {
  std::wstring out;
  for (size_t i = 0; i < utf8.size();) {
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    unsigned long u = c;
    size_t extra = c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    if (extra > 0) u = c & (extra == 2 ? 0x0F : 0x1F);
    for (size_t k = 1; k <= extra && i + k < utf8.size(); ++k) {
      u = (u << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    }
    out += static_cast<wchar_t>(u);
    i += extra + 1;
  }
  return out;
}

namespace {

void RecordLaunch(const os::LaunchRequest& request, bool started) {
  std::ofstream out(Directory() + "/launches.txt", std::ios::app | std::ios::binary);
  out << (request.directory != nullptr ? Utf8(request.directory) : "") << '\t'
      << Utf8(request.program) << '\t'
      << (request.parameters != nullptr ? Utf8(request.parameters) : "") << '\t'
      << (request.show ? 1 : 0) << '\t' << (started ? 1 : 0) << '\n';
}

bool builtinsRegistered = false;

}  // namespace

// The simulator's own stand-ins and devices come first, so that a test can
// replace them.
void EnsureBuiltins() {
  if (builtinsRegistered) return;
  builtinsRegistered = true;
  RegisterBuiltins();
}

void ForgetStandIns() {
  std::lock_guard<std::mutex> lock(standInMutex);
  StandIns().clear();
  builtinsRegistered = false;
}

void RegisterStandIn(const std::wstring& programName, StandIn behaviour) {
  EnsureBuiltins();
  std::lock_guard<std::mutex> lock(standInMutex);
  StandIns()[FileNameOf(programName)] = std::move(behaviour);
}

std::vector<Launch> Launches() {
  std::vector<Launch> launches;
  std::ifstream in(Directory() + "/launches.txt", std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> fields;
    std::stringstream parts(line);
    std::string field;
    while (std::getline(parts, field, '\t')) fields.push_back(field);
    while (fields.size() < 5) fields.push_back("");
    launches.push_back({Widen(fields[0]), Widen(fields[1]), Widen(fields[2]), fields[3] == "1",
                        fields[4] == "1"});
  }
  return launches;
}

void ClearLaunches() { std::remove((Directory() + "/launches.txt").c_str()); }

void TrapProcessExit(bool trap) { trapExit = trap; }

uint32_t LastExitCode() {
  std::string text;
  if (ReadHostFile(Directory() + "/last_exit_code", &text)) {
    return static_cast<uint32_t>(std::strtoul(text.c_str(), nullptr, 10));
  }
  return lastExitCode;
}

}  // namespace sim

namespace os {

std::wstring ModuleFileName() {
  return sim::Widen(sim::GetSetting("module", "C:\\Vireo\\Vireo.exe"));
}

std::wstring CurrentDirectory() {
  std::string cwd = sim::GetSetting("cwd", "");
  if (!cwd.empty()) return sim::Widen(cwd);
  std::wstring module = ModuleFileName();
  return module.substr(0, module.rfind(L'\\'));
}

bool StartAndWait(const LaunchRequest& request) {
  sim::EnsureBuiltins();
  bool found = sim::FindProgram(request);
  sim::RecordLaunch(request, found);
  if (!found) return false;
  sim::StandIn behaviour;
  {
    std::lock_guard<std::mutex> lock(sim::standInMutex);
    auto it = sim::StandIns().find(sim::FileNameOf(request.program));
    if (it != sim::StandIns().end()) behaviour = it->second;
  }
  if (behaviour) behaviour(request);
  return true;
}

int IsWow64Process() { return sim::GetSetting("arch", "x64") == "x64" ? 1 : 0; }

bool GetOsVersion(OsVersion* version) {
  std::string text = sim::GetSetting("version", "6.2.9200");
  unsigned major = 0, minor = 0, build = 0;
  if (std::sscanf(text.c_str(), "%u.%u.%u", &major, &minor, &build) < 2) return false;
  *version = {major, minor, build};
  return true;
}

void ExitProcess(uint32_t code) {
  fflush(stdout);
  sim::lastExitCode = code;
  sim::WriteHostFileAtomically(sim::Directory() + "/last_exit_code", std::to_string(code));
  if (sim::trapExit) throw sim::ProcessExit{code};
  // A Linux exit status keeps 8 bits; last_exit_code keeps all 32.
  std::exit(static_cast<int>(code & 0xFF));
}

}  // namespace os
