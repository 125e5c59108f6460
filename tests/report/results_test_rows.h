// Builds results-file text for the tests: the full header, and rows that
// differ from one good cycle only where a test says so.
#pragma once

#include <map>
#include <string>

namespace vireo::report::testing {

inline const char kHeader[] =
    "machine,scenario,cycle,cycles_planned,entered,resumed,planned_s,tolerance_s,measured_s,"
    "verdict,reason,standby_source,s0i0_pct,s0i1_pct,s0i2_pct,s0i3_pct,s0ir_pct,device_check,"
    "devices_lost,devices_changed,device_details,battery_full_mwh,battery_before_mwh,"
    "battery_after_mwh,drain_mw,trace_file";

inline std::string Row(const std::map<std::string, std::string>& changes = {}) {
  const std::pair<const char*, const char*> kGoodCycle[] = {
      {"machine", "TAB-01"}, {"scenario", "cs"}, {"cycle", "1"}, {"cycles_planned", "10"},
      {"entered", "2026-12-13T09:30:05"}, {"resumed", "2026-12-13T09:40:07"},
      {"planned_s", "600"}, {"tolerance_s", "60"}, {"measured_s", "602"}, {"verdict", "pass"},
      {"reason", ""}, {"standby_source", "counters"}, {"s0i0_pct", "2.5"}, {"s0i1_pct", "0.0"},
      {"s0i2_pct", "0.2"}, {"s0i3_pct", "97.3"}, {"s0ir_pct", "0.0"}, {"device_check", "ok"},
      {"devices_lost", "0"}, {"devices_changed", "0"}, {"device_details", ""},
      {"battery_full_mwh", "40000"}, {"battery_before_mwh", "30000"},
      {"battery_after_mwh", "29975"}, {"drain_mw", "150"}, {"trace_file", ""}};
  std::string row;
  for (const auto& [column, value] : kGoodCycle) {
    const auto change = changes.find(column);
    if (!row.empty()) row += ',';
    row += change == changes.end() ? value : change->second;
  }
  return row + "\r\n";
}

inline std::string File(const std::string& rows) { return std::string(kHeader) + "\r\n" + rows; }

}  // namespace vireo::report::testing
