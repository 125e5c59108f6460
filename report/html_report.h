// The report page: one self-contained HTML file. Tables are plain HTML that
// read without script; the plots are drawn by the embedded chart library
// from each run's JSON block, and nothing is fetched from anywhere.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "report/fleet_summary.h"
#include "report/results_reader.h"

namespace vireo::report {

struct PageAssets {
  std::string_view chartScript;  // uPlot
  std::string_view chartStyle;
  std::string_view pageScript;   // draws the plots
  std::string_view pageStyle;
};

struct PageContext {
  std::string generatedAt;
  Thresholds thresholds;
  size_t failedCyclesListed = 200;  // stretches per run; the counts cover the rest
};

std::string RenderReport(const FleetSummary& fleet, const std::vector<InputProblem>& problems,
                         const PageAssets& assets, const PageContext& context);

}  // namespace vireo::report
