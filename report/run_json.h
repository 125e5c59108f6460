// The per-cycle data of one run as the page's script reads it: one compact
// JSON object with an array per column. A 10,000-cycle run on a hundred
// machines must stay a page a browser opens, so runs of equal values shrink
// to one number and the clock and the battery, which move by small steps,
// are written as differences.
#pragma once

#include <string>

#include "report/fleet_summary.h"

namespace vireo::report {

// {"title":..,"c":first cycle or [cycles],"p":planned or [..],"tol":..,
//  "m":[measured],"s":[S0i3 tenths],"t":[time steps],"b":[battery steps],
//  "f":[indices of failed cycles]}
void AppendRunJson(std::string& out, const RunSummary& run);

}  // namespace vireo::report
