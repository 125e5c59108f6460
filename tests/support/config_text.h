// A TestConfig as readable text, so that a failed comparison names the
// fields that differ.
#pragma once

#include <string>

#include "core/test_config.h"

inline std::string ConfigText(const TestConfig& c) {
  const struct {
    const char* name;
    int32_t value;
  } fields[] = {
      {"UseShutdown", c.UseShutdown},
      {"CsEnabled", c.CsEnabled},
      {"S4Enabled", c.S4Enabled},
      {"S5Enabled", c.S5Enabled},
      {"RebootEnabled", c.RebootEnabled},
      {"TraceAll", c.TraceAll},
      {"OnlyTrace", c.OnlyTrace},
      {"TraceFailStop", c.TraceFailStop},
      {"TraceFailContinue", c.TraceFailContinue},
      {"SkipEnabled", c.SkipEnabled},
      {"Cycle", c.Cycle},
      {"NonSleepTime", c.NonSleepTime},
      {"SleepTime", c.SleepTime},
      {"DelayTime", c.DelayTime},
      {"CheckDeviceEnabled", c.CheckDeviceEnabled},
      {"TotalMinutes", c.TotalMinutes},
      {"AllowedFailCount", c.AllowedFailCount},
      {"Hybrid", c.Hybrid},
      {"Manual", c.Manual},
      {"CheckDeviceFailContinue", c.CheckDeviceFailContinue},
      {"RescanEnabled", c.RescanEnabled},
      {"SleepTolerance", c.SleepTolerance},
      {"NoPlatform", c.NoPlatform},
  };
  std::string text;
  for (const auto& field : fields) {
    text += std::string(field.name) + "=" + std::to_string(field.value) + "\n";
  }
  return text;
}
