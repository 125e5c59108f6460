// The process-wide state every part of the tool shares.
#pragma once

#include <cstdint>

#include "core/log_stream.h"
#include "os/console.h"

struct AppStateRecord {
  AppStateRecord();

  os::ConsoleHandle ConsoleOut;
  int32_t IsWow64;
  LogFileStream LogStream;
  wchar_t LogFileName[260] = {};
  uint8_t FactoryMode = 0;
  uint8_t EnableBattAlwaysOn = 0;
  // Written by the main thread and by the console control handler's thread.
  volatile uint8_t TraceActive = 0;

  bool LogEnabled() const { return LogStream.IsOpen(); }
};

extern AppStateRecord AppState;

// Console text attributes: the only two the program uses.
constexpr uint16_t TextRed = 4;
constexpr uint16_t TextNormal = 7;
