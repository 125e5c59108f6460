#include "devices/device_check_outcome.h"

#include <utility>

#include "devices/list_records.h"

namespace {

DeviceCheckOutcome& Outcome() {
  static DeviceCheckOutcome outcome;
  return outcome;
}

}  // namespace

const DeviceCheckOutcome& LastDeviceCheck() { return Outcome(); }

void RecordDeviceCheck(DeviceCheckOutcome outcome) { Outcome() = std::move(outcome); }

void TakeDeviceCheck(bool passed, CycleResult* result) {
  const DeviceCheckOutcome& outcome = LastDeviceCheck();
  result->deviceCheck = passed ? "ok" : "failed";
  result->devicesLost = static_cast<int32_t>(outcome.lost.size());
  result->devicesChanged = static_cast<int32_t>(outcome.changed.size());
  result->lostDevices = outcome.lost;
  result->changedDevices = outcome.changed;
  if (!passed && result->passed) {
    result->passed = false;
    result->reason = "device check failed";
  }
}

std::string DescriptionOfNameLine(const std::string& line) {
  std::string name = line;
  if (name.compare(0, kDevNameLabel.size(), kDevNameLabel) == 0) name.erase(0, kDevNameLabel.size());
  while (!name.empty() && (name.back() == '\n' || name.back() == '\r')) name.pop_back();
  return name;
}
