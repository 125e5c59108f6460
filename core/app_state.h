// The process-wide state every part of the tool shares.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/log_stream.h"
#include "os/console.h"

struct AppStateRecord {
  os::ConsoleHandle ConsoleOut = nullptr;
  int32_t IsWow64 = 0;
  LogFileStream LogStream;
  wchar_t LogFileName[260] = {};
  uint8_t FactoryMode = 0;
  uint8_t EnableBattAlwaysOn = 0;
  // Written by the main thread and by the console control handler's thread.
  std::atomic<uint8_t> TraceActive{0};

  bool LogEnabled() const { return LogStream.IsOpen(); }
};

extern AppStateRecord AppState;

// Takes the console's output handle and probes WOW64: the first thing the
// program does. Nothing asks the system before then, so a test binary that
// links the tool starts without touching a machine.
void InitAppState();
