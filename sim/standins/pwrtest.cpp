#include "sim/standins/pwrtest.h"

#include <cstdlib>
#include <sstream>
#include <string>

#include "os/files.h"
#include "sim/machine/standby_plan.h"

namespace sim {
namespace {

// The number after "/name:" among the parameters, or fallback.
long Option(const std::wstring& parameters, const std::wstring& name, long fallback) {
  std::wstring key = L"/" + name + L":";
  size_t at = parameters.find(key);
  if (at == std::wstring::npos) return fallback;
  return std::wcstol(parameters.c_str() + at + key.size(), nullptr, 10);
}

std::string ResultLog(long cycles, long successes, long seconds) {
  std::ostringstream log;
  log << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
      << "<PwrTestLog Scenario=\"cs\">\r\n"
      << "  <CsSession Cycles=\"" << cycles << "\" Period=\"" << seconds << "\">\r\n"
      << "    <State Index=\"0\" Name=\"Active\" SuccessCount=\"" << cycles
      << "\" FailCount=\"0\" />\r\n"
      << "    <State Index=\"3\" Name=\"DeepestIdle\" SuccessCount=\"" << successes
      << "\" FailCount=\"" << cycles - successes << "\" />\r\n"
      << "  </CsSession>\r\n"
      << "</PwrTestLog>\r\n";
  return log.str();
}

}  // namespace

void RunPwrtest(const os::LaunchRequest& request) {
  std::wstring parameters = request.parameters != nullptr ? request.parameters : L"";
  if (parameters.find(L"/cs") == std::wstring::npos) return;
  long cycles = Option(parameters, L"c", 1);
  long seconds = Option(parameters, L"p", 60);
  // pwrtest refuses what it cannot do; so does its stand-in.
  if (cycles < 1 || seconds < 0) return;
  long successes = 0;
  for (long i = 0; i < cycles; ++i) {
    if (PerformStandby(static_cast<uint64_t>(seconds) * 1000)) ++successes;
  }
  std::wstring directory = request.directory != nullptr && *request.directory != L'\0'
                               ? request.directory
                               : os::CurrentDirectory();
  if (directory.back() != L'\\') directory += L'\\';
  std::string log = ResultLog(cycles, successes, seconds);
  os::File file = os::OpenFile(directory + L"pwrtestlog.xml", os::OpenMode::WriteTruncate);
  file.Write(log.data(), log.size());
}

}  // namespace sim
