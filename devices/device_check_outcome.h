// What the last device list comparison found, for the results file: the
// devices of the reference list that were lost and those whose state
// changed, by description.
#pragma once

#include <string>
#include <vector>

#include "core/results_file.h"

struct DeviceCheckOutcome {
  std::vector<std::string> lost;
  std::vector<std::string> changed;
};

const DeviceCheckOutcome& LastDeviceCheck();
void RecordDeviceCheck(DeviceCheckOutcome outcome);

// Takes the outcome of the last comparison into a cycle's row; a failed
// check fails a cycle that had passed so far.
void TakeDeviceCheck(bool passed, CycleResult* result);

// The description of a "DevName: ..." line as the comparison keeps it, line
// end included.
std::string DescriptionOfNameLine(const std::string& line);
