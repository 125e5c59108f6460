// The batteries of the simulated machine: a table in batteries.txt whose
// capacities move with the virtual clock, the battery class's interfaces,
// and each battery's device, which answers the battery class I/O controls.
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <sstream>

#include "os/device_classes.h"
#include "os/sim/internal.h"
#include "os/little_endian.h"
#include "os/sim/machine.h"
#include "os/sim/power_platform.h"

namespace sim {
namespace {

constexpr char kBatteriesHeader[] =
    "# Batteries of the simulated machine, in enumeration order.\n"
    "# \"[battery]\" starts one; then key=value lines:\n"
    "#   full= and remaining= (mWh), since= (virtual ms of remaining),\n"
    "#   rate= (mW, positive drains, negative charges), online=0|1,\n"
    "#   critical= (mWh), kind=system|short_term|other,\n"
    "#   fail=enumerate|detail|open|tag|zero_tag|information|status\n";

constexpr uint64_t kMsPerHour = 3600000;
constexpr uint32_t kQueryTag = 0x294040;
constexpr uint32_t kQueryInformation = 0x294044;
constexpr uint32_t kQueryStatus = 0x29404C;
constexpr uint32_t kSystemBattery = 0x80000000;
constexpr uint32_t kShortTerm = 0x20000000;
constexpr uint32_t kOnLine = 0x1;
constexpr uint32_t kDischarging = 0x2;
constexpr uint32_t kCharging = 0x4;
constexpr uint32_t kCritical = 0x8;
constexpr uint32_t kVoltageMv = 7400;
constexpr uint32_t kErrorFileNotFound = 2;
constexpr uint32_t kErrorInvalidFunction = 1;
constexpr uint32_t kErrorGenFailure = 31;
constexpr uint32_t kErrorInsufficientBuffer = 122;
constexpr uint32_t kErrorInvalidParameter = 87;

std::string BatteriesPath() { return Directory() + "/batteries.txt"; }

std::vector<SimBattery> ParseBatteries(const std::string& text) {
  std::vector<SimBattery> batteries;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    if (line == "[battery]") {
      batteries.emplace_back();
      continue;
    }
    size_t equals = line.find('=');
    if (batteries.empty() || equals == std::string::npos) continue;
    std::string key = line.substr(0, equals);
    std::string value = line.substr(equals + 1);
    SimBattery& battery = batteries.back();
    if (key == "full") {
      battery.fullCapacity = static_cast<uint32_t>(std::strtoul(value.c_str(), nullptr, 10));
    } else if (key == "remaining") {
      battery.remainingCapacity = static_cast<uint32_t>(std::strtoul(value.c_str(), nullptr, 10));
    } else if (key == "since") {
      battery.sinceMs = std::strtoull(value.c_str(), nullptr, 10);
    } else if (key == "rate") {
      battery.rateMw = static_cast<int32_t>(std::strtol(value.c_str(), nullptr, 10));
    } else if (key == "online") {
      battery.online = value == "1";
    } else if (key == "critical") {
      battery.criticalCapacity = static_cast<uint32_t>(std::strtoul(value.c_str(), nullptr, 10));
    } else if (key == "kind") {
      battery.kind = value;
    } else if (key == "fail") {
      battery.fail = value;
    }
  }
  return batteries;
}

std::string FormatBatteries(const std::vector<SimBattery>& batteries) {
  std::ostringstream text;
  text << kBatteriesHeader;
  for (const SimBattery& battery : batteries) {
    text << "[battery]\n"
         << "full=" << battery.fullCapacity << "\n"
         << "remaining=" << battery.remainingCapacity << "\n"
         << "since=" << battery.sinceMs << "\n"
         << "rate=" << battery.rateMw << "\n"
         << "online=" << (battery.online ? 1 : 0) << "\n"
         << "critical=" << battery.criticalCapacity << "\n"
         << "kind=" << battery.kind << "\n";
    if (!battery.fail.empty()) text << "fail=" << battery.fail << "\n";
  }
  return text.str();
}

// The table as written, with any battery that has no moment yet starting
// to drain now.
std::vector<SimBattery> LoadBatteries() {
  std::string text;
  if (!ReadHostFile(BatteriesPath(), &text)) return {};
  std::vector<SimBattery> batteries = ParseBatteries(text);
  bool stamped = false;
  for (SimBattery& battery : batteries) {
    if (battery.sinceMs != 0) continue;
    battery.sinceMs = NowMs();
    stamped = true;
  }
  if (stamped) WriteHostFileAtomically(BatteriesPath(), FormatBatteries(batteries));
  return batteries;
}

uint32_t RemainingAt(const SimBattery& battery, uint64_t nowMs) {
  int64_t elapsedMs = nowMs > battery.sinceMs ? static_cast<int64_t>(nowMs - battery.sinceMs) : 0;
  int64_t drained =
      static_cast<int64_t>(battery.rateMw) * elapsedMs / static_cast<int64_t>(kMsPerHour);
  int64_t remaining = static_cast<int64_t>(battery.remainingCapacity) - drained;
  if (remaining < 0) remaining = 0;
  if (remaining > battery.fullCapacity) remaining = battery.fullCapacity;
  return static_cast<uint32_t>(remaining);
}

uint32_t PowerStateOf(const SimBattery& battery) {
  uint32_t state = 0;
  if (battery.online) state |= kOnLine;
  if (battery.rateMw < 0 && battery.remainingCapacity < battery.fullCapacity) state |= kCharging;
  if (battery.rateMw > 0 && battery.remainingCapacity > 0) state |= kDischarging;
  if (battery.remainingCapacity <= battery.criticalCapacity) state |= kCritical;
  return state;
}

uint32_t CapabilitiesOf(const SimBattery& battery) {
  if (battery.kind == "short_term") return kSystemBattery | kShortTerm;
  if (battery.kind == "other") return 0;
  return kSystemBattery;
}

bool Fail(uint32_t error) {
  SetLastError(error);
  return false;
}

uint32_t TagOf(size_t index) { return static_cast<uint32_t>(index) + 1; }

// The battery at index as it is now; false when it has gone.
bool CurrentBattery(size_t index, SimBattery* battery) {
  std::vector<SimBattery> batteries = Batteries();
  if (index >= batteries.size()) return false;
  *battery = batteries[index];
  return true;
}

bool AnswerControl(size_t index, uint32_t code, const void* input, uint32_t inputSize,
                   void* output, uint32_t outputSize, uint32_t* returned) {
  *returned = 0;
  SimBattery battery;
  if (!CurrentBattery(index, &battery)) return Fail(kErrorFileNotFound);
  const uint8_t* in = static_cast<const uint8_t*>(input);
  uint8_t* out = static_cast<uint8_t*>(output);
  switch (code) {
    case kQueryTag: {
      if (in == nullptr || inputSize < 4) return Fail(kErrorInvalidParameter);
      if (out == nullptr || outputSize < 4) return Fail(kErrorInsufficientBuffer);
      if (battery.fail == "tag") return Fail(kErrorGenFailure);
      PutLittleEndian32(out, battery.fail == "zero_tag" ? 0 : TagOf(index));
      *returned = 4;
      return true;
    }
    case kQueryInformation: {
      if (in == nullptr || inputSize < 12) return Fail(kErrorInvalidParameter);
      if (GetLittleEndian32(in) != TagOf(index)) return Fail(kErrorFileNotFound);
      if (GetLittleEndian32(in + 4) != 0) return Fail(kErrorInvalidFunction);
      if (out == nullptr || outputSize < 36) return Fail(kErrorInsufficientBuffer);
      if (battery.fail == "information") return Fail(kErrorGenFailure);
      std::memset(out, 0, 36);
      PutLittleEndian32(out, CapabilitiesOf(battery));
      out[4] = 1;  // rechargeable
      std::memcpy(out + 5, "LION", 4);
      PutLittleEndian32(out + 12, battery.fullCapacity);  // designed capacity
      PutLittleEndian32(out + 16, battery.fullCapacity);
      PutLittleEndian32(out + 20, battery.criticalCapacity);  // default alert 1
      *returned = 36;
      return true;
    }
    case kQueryStatus: {
      if (in == nullptr || inputSize < 20) return Fail(kErrorInvalidParameter);
      if (GetLittleEndian32(in) != TagOf(index)) return Fail(kErrorFileNotFound);
      if (out == nullptr || outputSize < 16) return Fail(kErrorInsufficientBuffer);
      if (battery.fail == "status") return Fail(kErrorGenFailure);
      PutLittleEndian32(out, PowerStateOf(battery));
      PutLittleEndian32(out + 4, battery.remainingCapacity);
      PutLittleEndian32(out + 8, kVoltageMv);
      // The battery class counts a discharge as a negative rate.
      PutLittleEndian32(out + 12, static_cast<uint32_t>(-battery.rateMw));
      *returned = 16;
      return true;
    }
    default:
      return Fail(kErrorInvalidFunction);
  }
}

std::mutex registeredMutex;
size_t registeredPaths = 0;

// Each battery's device is there unless it fails to open; the devices of
// batteries that have gone are removed.
void RegisterBatteryDevices(const std::vector<SimBattery>& batteries) {
  std::lock_guard<std::mutex> lock(registeredMutex);
  for (size_t index = 0; index < batteries.size() || index < registeredPaths; ++index) {
    if (index < batteries.size() && batteries[index].fail != "open") {
      RegisterDevice(BatteryPath(index), [index](uint32_t code, const void* input,
                                                 uint32_t inputSize, void* output,
                                                 uint32_t outputSize, uint32_t* returned) {
        return AnswerControl(index, code, input, inputSize, output, outputSize, returned);
      });
    } else {
      RegisterDevice(BatteryPath(index), DeviceHandler());
    }
  }
  registeredPaths = batteries.size();
}

}  // namespace

void SetBatteries(const std::vector<SimBattery>& batteries) {
  std::vector<SimBattery> stamped = batteries;
  for (SimBattery& battery : stamped) {
    if (battery.sinceMs == 0) battery.sinceMs = NowMs();
  }
  WriteHostFileAtomically(BatteriesPath(), FormatBatteries(stamped));
}

std::vector<SimBattery> Batteries() {
  std::vector<SimBattery> batteries = LoadBatteries();
  uint64_t now = NowMs();
  for (SimBattery& battery : batteries) {
    battery.remainingCapacity = RemainingAt(battery, now);
    battery.sinceMs = now;
  }
  return batteries;
}

std::wstring BatteryPath(size_t index) {
  return L"\\\\?\\acpi#pnp0c0a#" + std::to_wstring(index + 1) +
         L"#{72631e54-78a4-11d0-bcf7-00aa00b7b32a}";
}

}  // namespace sim

namespace os {

class InterfaceSetImpl {
 public:
  explicit InterfaceSetImpl(std::vector<sim::SimBattery> batteries)
      : batteries_(std::move(batteries)) {}
  const std::vector<sim::SimBattery>& batteries() const { return batteries_; }

 private:
  std::vector<sim::SimBattery> batteries_;
};

BatteryInterfaceSet::BatteryInterfaceSet() = default;
BatteryInterfaceSet::BatteryInterfaceSet(InterfaceSetImpl* impl) : impl_(impl) {}
BatteryInterfaceSet::BatteryInterfaceSet(BatteryInterfaceSet&&) noexcept = default;
BatteryInterfaceSet& BatteryInterfaceSet::operator=(BatteryInterfaceSet&&) noexcept = default;
BatteryInterfaceSet::~BatteryInterfaceSet() = default;
bool BatteryInterfaceSet::IsOpen() const { return impl_ != nullptr; }

InterfaceLookup BatteryInterfaceSet::PathAt(uint32_t index, std::wstring* path) {
  if (!impl_) return InterfaceLookup::Failed;
  const std::vector<sim::SimBattery>& batteries = impl_->batteries();
  if (index >= batteries.size()) return InterfaceLookup::NoMoreItems;
  const std::string& fail = batteries[index].fail;
  if (fail == "enumerate" || fail == "detail") return InterfaceLookup::Failed;
  *path = sim::BatteryPath(index);
  return InterfaceLookup::Found;
}

BatteryInterfaceSet OpenBatteryInterfaces() {
  if (std::strtoul(sim::GetSetting(sim::kBatterySetErrorSetting, "0").c_str(), nullptr, 10) != 0) {
    return BatteryInterfaceSet();
  }
  std::vector<sim::SimBattery> batteries = sim::Batteries();
  sim::RegisterBatteryDevices(batteries);
  return BatteryInterfaceSet(new InterfaceSetImpl(std::move(batteries)));
}

}  // namespace os
