// The simulated service control manager: one small text file per service
// under services/ in the machine directory (key=value lines: name, display,
// type, start, error, binary, state), so that a person can look at them and
// a later process finds them. Kernel drivers start only when their binary
// file is there and fits the machine.
#include "os/services.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>

#include "os/files.h"
#include "os/process.h"
#include "os/sim/connected_standby.h"
#include "os/sim/internal.h"
#include "os/sim/machine.h"

namespace os {

class ServiceHandleImpl {
 public:
  // An empty name is the service manager itself.
  explicit ServiceHandleImpl(std::wstring name) : name_(std::move(name)) {}
  const std::wstring& name() const { return name_; }

 private:
  std::wstring name_;
};

ServiceHandle::ServiceHandle() = default;
ServiceHandle::ServiceHandle(ServiceHandleImpl* impl) : impl_(impl) {}
ServiceHandle::ServiceHandle(ServiceHandle&&) noexcept = default;
ServiceHandle& ServiceHandle::operator=(ServiceHandle&&) noexcept = default;
ServiceHandle::~ServiceHandle() = default;
bool ServiceHandle::IsOpen() const { return impl_ != nullptr; }

}  // namespace os

namespace sim {
namespace {

constexpr long kErrorFileNotFound = 2;
constexpr long kErrorAccessDenied = 5;
constexpr long kErrorInvalidHandle = 6;
constexpr long kErrorBadExeFormat = 193;
constexpr long kErrorServiceNotActive = 1062;

std::recursive_mutex serviceMutex;

std::string FileNameOf(const std::wstring& name) {
  std::string out;
  for (wchar_t c : name) {
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
    if ((c >= L'a' && c <= L'z') || (c >= L'0' && c <= L'9') || c == L'_' || c == L'-') {
      out += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "%%%04X", static_cast<unsigned>(c));
      out += hex;
    }
  }
  return out;
}

std::string ServicePath(const std::wstring& name) {
  return Directory() + "/services/" + FileNameOf(name);
}

void RecordCall(const std::string& call) {
  std::ofstream out(Directory() + "/service_calls.txt", std::ios::app | std::ios::binary);
  out << call << '\n';
}

std::wstring Lower(std::wstring text) {
  for (wchar_t& c : text) {
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
  }
  return text;
}

bool EndsWith(const std::wstring& text, const std::wstring& tail) {
  return text.size() >= tail.size() &&
         text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Whether the driver file can be loaded on this machine.
long LoadError(const SimService& service) {
  if (!os::FileExists(service.binaryPath)) return kErrorFileNotFound;
  std::wstring binary = Lower(service.binaryPath);
  bool x64Machine = GetSetting("arch", "x64") == "x64";
  bool x64Driver = EndsWith(binary, L"x64.sys");
  if (EndsWith(binary, L".sys") && x64Machine != x64Driver) return kErrorBadExeFormat;
  return 0;
}

bool IsMemDriverBinary(const std::wstring& binaryPath) {
  std::wstring binary = Lower(binaryPath);
  return EndsWith(binary, L"\\memdriver.sys") || EndsWith(binary, L"\\memdriverx64.sys");
}

void RemoveService(const std::wstring& name) { std::remove(ServicePath(name).c_str()); }

}  // namespace

bool FindService(const std::wstring& name, SimService* service) {
  std::lock_guard<std::recursive_mutex> lock(serviceMutex);
  std::string text;
  if (!ReadHostFile(ServicePath(name), &text)) return false;
  SimService found;
  found.name = name;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    std::string key = line.substr(0, equals);
    std::string value = line.substr(equals + 1);
    unsigned long number = std::strtoul(value.c_str(), nullptr, 10);
    if (key == "name") found.name = Widen(value);
    if (key == "display") found.displayName = Widen(value);
    if (key == "type") found.serviceType = static_cast<uint32_t>(number);
    if (key == "start") found.startType = static_cast<uint32_t>(number);
    if (key == "error") found.errorControl = static_cast<uint32_t>(number);
    if (key == "binary") found.binaryPath = Widen(value);
    if (key == "state") found.running = value == "running";
  }
  *service = found;
  return true;
}

void PutService(const SimService& service) {
  std::lock_guard<std::recursive_mutex> lock(serviceMutex);
  MakeDirectories(Directory() + "/services");
  std::ostringstream text;
  text << "name=" << Utf8(service.name) << "\ndisplay=" << Utf8(service.displayName)
       << "\ntype=" << service.serviceType << "\nstart=" << service.startType
       << "\nerror=" << service.errorControl << "\nbinary=" << Utf8(service.binaryPath)
       << "\nstate=" << (service.running ? "running" : "stopped") << "\n";
  WriteHostFileAtomically(ServicePath(service.name), text.str());
  RegisterMemDriverDevice();
}

std::vector<std::string> ServiceCalls() {
  std::vector<std::string> calls;
  std::ifstream in(Directory() + "/service_calls.txt", std::ios::binary);
  std::string line;
  while (std::getline(in, line)) calls.push_back(line);
  return calls;
}

void ClearServiceCalls() { std::remove((Directory() + "/service_calls.txt").c_str()); }

// The physical-memory driver's device exists while a service that loads it
// runs.
bool MemDriverRunning() {
  std::lock_guard<std::recursive_mutex> lock(serviceMutex);
  SimService service;
  return FindService(L"MemDriver", &service) && service.running &&
         IsMemDriverBinary(service.binaryPath);
}

}  // namespace sim

namespace os {

long ScmOpenManager(ServiceHandle* manager) {
  sim::RecordCall("OpenSCManager");
  if (sim::GetSetting("admin", "1") != "1") return sim::kErrorAccessDenied;
  *manager = ServiceHandle(new ServiceHandleImpl(L""));
  return 0;
}

long ScmCreateService(const ServiceHandle& manager, const ServiceSettings& settings,
                      ServiceHandle* service) {
  sim::RecordCall("CreateService " + sim::Utf8(settings.name));
  if (!manager.IsOpen()) return sim::kErrorInvalidHandle;
  std::lock_guard<std::recursive_mutex> lock(sim::serviceMutex);
  sim::SimService existing;
  if (sim::FindService(settings.name, &existing)) return kErrorServiceExists;
  sim::SimService created;
  created.name = settings.name;
  created.displayName = settings.displayName;
  created.serviceType = settings.serviceType;
  created.startType = settings.startType;
  created.errorControl = settings.errorControl;
  created.binaryPath = settings.binaryPath;
  sim::PutService(created);
  *service = ServiceHandle(new ServiceHandleImpl(settings.name));
  return 0;
}

long ScmOpenService(const ServiceHandle& manager, const std::wstring& name,
                    ServiceHandle* service) {
  sim::RecordCall("OpenService " + sim::Utf8(name));
  if (!manager.IsOpen()) return sim::kErrorInvalidHandle;
  sim::SimService existing;
  if (!sim::FindService(name, &existing)) return kErrorServiceDoesNotExist;
  *service = ServiceHandle(new ServiceHandleImpl(existing.name));
  return 0;
}

long ScmStartService(const ServiceHandle& service) {
  if (!service.IsOpen()) return sim::kErrorInvalidHandle;
  sim::RecordCall("StartService " + sim::Utf8(service.impl()->name()));
  std::lock_guard<std::recursive_mutex> lock(sim::serviceMutex);
  sim::SimService existing;
  if (!sim::FindService(service.impl()->name(), &existing)) return kErrorServiceDoesNotExist;
  if (existing.running) return kErrorServiceAlreadyRunning;
  long error = sim::LoadError(existing);
  if (error != 0) return error;
  existing.running = true;
  sim::PutService(existing);
  return 0;
}

long ScmQueryStartType(const ServiceHandle& service, uint32_t* startType) {
  if (!service.IsOpen()) return sim::kErrorInvalidHandle;
  sim::RecordCall("QueryServiceConfig " + sim::Utf8(service.impl()->name()));
  sim::SimService existing;
  if (!sim::FindService(service.impl()->name(), &existing)) return kErrorServiceDoesNotExist;
  *startType = existing.startType;
  return 0;
}

long ScmStopService(const ServiceHandle& service) {
  if (!service.IsOpen()) return sim::kErrorInvalidHandle;
  sim::RecordCall("ControlService " + sim::Utf8(service.impl()->name()) + " stop");
  std::lock_guard<std::recursive_mutex> lock(sim::serviceMutex);
  sim::SimService existing;
  if (!sim::FindService(service.impl()->name(), &existing)) return kErrorServiceDoesNotExist;
  if (!existing.running) return sim::kErrorServiceNotActive;
  existing.running = false;
  sim::PutService(existing);
  return 0;
}

long ScmDeleteService(const ServiceHandle& service) {
  if (!service.IsOpen()) return sim::kErrorInvalidHandle;
  sim::RecordCall("DeleteService " + sim::Utf8(service.impl()->name()));
  std::lock_guard<std::recursive_mutex> lock(sim::serviceMutex);
  sim::SimService existing;
  if (!sim::FindService(service.impl()->name(), &existing)) return kErrorServiceDoesNotExist;
  // A running driver stays loaded until it stops; the simulator unloads it
  // with its entry.
  sim::RemoveService(existing.name);
  sim::RegisterMemDriverDevice();
  return 0;
}

}  // namespace os
