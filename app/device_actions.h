// /LIST and /CHK: device list work done from the command line, after which
// the process ends with a code that tells a calling script the outcome.
#pragma once

#include <cstdint>

#include "core/test_config.h"

constexpr uint32_t kListExitReferenceFailed = 0x80000001;
constexpr uint32_t kListExitAbnormalDevices = 0x80000002;
constexpr uint32_t kCheckExitFailed = 0x80000003;

// Abnormal devices (or an unreadable reference list) outrank a reference
// list that could not be made.
uint32_t ListExitCode(bool referenceListReady, bool devicesNormal);
uint32_t CheckExitCode(bool checkListWritten, bool listsEqual);

// Takes the reference list (after a rescan when /RESCAN came before /LIST)
// and reports abnormal devices.
[[noreturn]] void RunDeviceListAction(const TestConfig& config);
// Takes the check list and compares it with the reference list.
[[noreturn]] void RunDeviceCheckAction();
