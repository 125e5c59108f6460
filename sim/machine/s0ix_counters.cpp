#include "sim/machine/s0ix_counters.h"

#include <sstream>
#include <string>

#include "sim/machine/directory.h"
#include "sim/machine/host_files.h"

namespace sim {
namespace {

std::string CountersPath() { return Directory() + "/s0ix_counters"; }

}  // namespace

S0ixCounters ReadS0ixCounters() {
  S0ixCounters counters;
  std::string text;
  if (!ReadHostFile(CountersPath(), &text)) return counters;
  std::istringstream numbers(text);
  uint64_t values[5] = {};
  for (uint64_t& value : values) {
    if (!(numbers >> value)) break;
  }
  counters.s0ir = static_cast<uint32_t>(values[0]);
  counters.s0i1 = static_cast<uint32_t>(values[1]);
  counters.s0i2 = static_cast<uint32_t>(values[2]);
  counters.s0i3 = static_cast<uint32_t>(values[3]);
  counters.s0i0 = static_cast<uint32_t>(values[4]);
  return counters;
}

void WriteS0ixCounters(const S0ixCounters& counters) {
  std::ostringstream text;
  text << counters.s0ir << ' ' << counters.s0i1 << ' ' << counters.s0i2 << ' ' << counters.s0i3
       << ' ' << counters.s0i0 << '\n'
       << "# S0ir S0i1 S0i2 S0i3 S0i0, as laid out at physical address 0xFED03080\n";
  WriteHostFileAtomically(CountersPath(), text.str());
}

}  // namespace sim
