#include "report/html_report.h"

#include <cstdio>
#include <set>

#include "report/local_time.h"
#include "report/stats.h"
#include "report/text_escape.h"

namespace vireo::report {
namespace {

// "1 run", "40 runs".
template <typename Number>
std::string Counted(Number count, const char* noun) {
  return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

// Failed-cycle lists up to this many rows are shown open.
constexpr size_t kOpenListRows = 20;

std::string Fixed(double value, int decimals) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

std::string Optional(const std::optional<double>& value, int decimals) {
  return value ? Fixed(*value, decimals) : "";
}

const char* SeverityClass(Severity severity) {
  switch (severity) {
    case Severity::kFailed: return "sev-failed";
    case Severity::kWarning: return "sev-warning";
    case Severity::kGood: break;
  }
  return "sev-good";
}

// An embedded library's text must not end its own element early.
void AppendRawElement(std::string& out, std::string_view tag, std::string_view text) {
  const std::string close = "</" + std::string(tag);
  out += '<';
  out += tag;
  out += '>';
  for (size_t at = 0;;) {
    const size_t found = text.find(close, at);
    out.append(text.substr(at, found - at));
    if (found == std::string_view::npos) break;
    out += "<\\/";
    at = found + 2;
  }
  out += close;
  out += ">\n";
}

class Page {
 public:
  Page(const FleetSummary& fleet, const std::vector<InputProblem>& problems,
       const PageAssets& assets, const PageContext& context)
      : fleet_(fleet), problems_(problems), assets_(assets), context_(context) {}

  std::string Render() {
    // Sized once: doubling a page of many MB would hold it twice over. The
    // page's own text grows with the runs; a fixed MiB for it cost a small
    // report (and each fuzz input) a MiB to clear.
    size_t plots = 0;
    for (const RunSummary& run : fleet_.runs) plots += run.plotJson.size();
    constexpr size_t kPageText = size_t{64} << 10, kRunText = size_t{16} << 10;
    out_.reserve(kPageText + kRunText * fleet_.runs.size() + plots + plots / 2 +
                 assets_.chartScript.size() +
                 assets_.pageScript.size() + assets_.chartStyle.size() +
                 assets_.pageStyle.size());
    Head();
    out_ += "<body data-script-errors=\"0\" data-charts-drawn=\"0\">\n";
    Overview();
    Groups();
    FleetTable();
    Failures();
    Runs();
    DeviceTable();
    Problems();
    out_ += "<pre id=\"script-errors\" hidden></pre>\n";
    AppendRawElement(out_, "script", assets_.chartScript);
    AppendRawElement(out_, "script", assets_.pageScript);
    out_ += "</body>\n</html>\n";
    return std::move(out_);
  }

 private:
  void Text(std::string_view text) { AppendHtmlEscaped(out_, text); }

  // Pieces go into the page one by one: a page has hundreds of cells, and a
  // string joined per cell only to be copied into the page is an allocation
  // each time.
  template <typename... Pieces>
  void Put(const Pieces&... pieces) {
    (out_.append(std::string_view(pieces)), ...);
  }

  void Cell(std::string_view text, const char* cls = nullptr) {
    if (cls) {
      Put("<td class=\"", cls, "\">");
    } else {
      out_ += "<td>";
    }
    Text(text);
    out_ += "</td>";
  }
  void NumberCell(const std::string& text, bool bad = false) { Cell(text, bad ? "num bad" : "num"); }
  void BandCell(const std::string& text, Band band) {
    Cell(text, band == Band::kRed ? "num bad" : band == Band::kAmber ? "num warn" : "num");
  }

  void Head() {
    out_ +=
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
        "<title>Vireo soak test report</title>\n";
    // Installed first, so that an error in any later script is counted.
    out_ +=
        "<script>window.onerror=function(m,s,l){var b=document.body;if(!b)return;"
        "b.setAttribute('data-script-errors',String(Number(b.getAttribute('data-script-errors'))+1));"
        "var p=document.getElementById('script-errors');if(p){p.hidden=false;"
        "p.textContent+=m+' (line '+l+')\\n';}};</script>\n";
    AppendRawElement(out_, "style", assets_.chartStyle);
    AppendRawElement(out_, "style", assets_.pageStyle);
    out_ += "</head>\n";
  }

  void Overview() {
    std::set<std::string> machines;
    int64_t cycles = 0;
    size_t failedRuns = 0, warnedRuns = 0, alarming = 0;
    for (const RunSummary& run : fleet_.runs) {
      machines.insert(run.machine);
      cycles += run.cyclesDone;
      failedRuns += run.Judged() == Severity::kFailed;
      warnedRuns += run.Judged() == Severity::kWarning;
      alarming += run.endState.Alarming();
    }
    out_ += "<header>\n<h1>Vireo soak test report</h1>\n<p class=\"meta\">";
    Text(Counted(fleet_.runs.size(), "run"));
    Text(" on ");
    Text(Counted(machines.size(), "machine"));
    Text(", ");
    Text(Counted(cycles, "cycle"));
    Text(". Generated ");
    Text(context_.generatedAt);
    Text(".");
    // A count of none is said in grey: a red "0 failed" reads as an alarm.
    const auto badge = [this](size_t count, const char* severity, const char* what) {
      Put("<span class=\"badge ", count == 0 ? "sev-none" : severity, "\">",
          std::to_string(count), " ", what, "</span> ");
    };
    out_ += "</p>\n<p class=\"tally\">";
    badge(failedRuns, "sev-failed", "failed");
    badge(alarming, "sev-failed", "interrupted, silent or without results");
    badge(warnedRuns, "sev-warning", "warned");
    Put("<span class=\"badge sev-good\">",
        std::to_string(fleet_.runs.size() - failedRuns - warnedRuns),
        " passed</span> <a href=\"#problems\" class=\"badge ",
        problems_.empty() ? "sev-good" : "sev-warning", "\">", std::to_string(problems_.size()),
        " input problems</a></p>\n");
    out_ +=
        "<nav><a href=\"#groups\">Groups</a> <a href=\"#fleet\">Fleet</a> "
        "<a href=\"#failures\">Failures</a> <a href=\"#runs\">Runs</a> "
        "<a href=\"#devices\">Devices</a> <a href=\"#problems\">Input problems</a></nav>\n"
        "</header>\n";
  }

  void Thresholds() {
    const report::Thresholds& t = context_.thresholds;
    out_ += "<p class=\"note\" id=\"thresholds\">Red: a cycle failed, or the run was interrupted "
            "or has sent no news for three cycle lengths, or left its run record and no results. "
            "Amber: a deep-idle share or a drain in a band below, an empty battery, a measure "
            "that worsens during the run, or two deep-idle sources that disagree.</p>\n"
            "<p class=\"note\" id=\"bands\">Deep-idle share (S0i3 counters, else Windows' hardware "
            "DRIPS) as Windows' own sleep study colours a session: red below ";
    Text(Fixed(t.redBelowS0i3Pct, 0));
    out_ += " %, amber from ";
    Text(Fixed(t.redBelowS0i3Pct, 0));
    out_ += " to ";
    Text(Fixed(t.minMedianS0i3Pct - 1, 0));
    out_ += " %. Drain: red from ";
    Text(Fixed(t.redFromDrainPctPerHour, 0));
    out_ += " % of a full charge per hour (the sleep study's red), amber above ";
    Text(Fixed(t.maxDrainPctPerHour, 3));
    out_ += " % per hour (the lab's line: 5 % of a full charge in 16 hours of standby; the sleep "
            "study's orange starts at 0.333 %). Source: <a href=\"https://learn.microsoft.com/"
            "windows-hardware/design/device-experiences/modern-standby-sleepstudy-report\">Modern "
            "standby SleepStudy report</a> (learn.microsoft.com), \u201cSummary information\u201d. "
            "S0i3 \u2212 Windows: the counters' S0i3 share minus Windows' hardware residency, in "
            "points, where a cycle has both; amber beyond ";
    Text(Fixed(t.maxSourcesApartPts, 0));
    out_ += " points either way. The two count over different windows (the tool's readings, "
            "Windows' entry to exit) and bases, so a few points apart is ordinary; ";
    Text(Fixed(t.maxSourcesApartPts, 0));
    out_ += " points is a third of the sleep study's amber band, enough to move a session across "
            "a band, and then the deep-idle figure itself is in question. A run turns amber when "
            "its median gap is beyond it.</p>\n";
  }

  void Groups() {
    out_ += "<section id=\"groups\">\n<h2>Groups</h2>\n";
    out_ += "<p class=\"compare\" id=\"default-comparison\">";
    Text(fleet_.defaultComparison.empty()
             ? std::string("No model was run on two BIOS versions: nothing to compare by default.")
             : fleet_.defaultComparison);
    out_ += "</p>\n<p class=\"controls\">Group by <select id=\"group-by\">";
    for (size_t g = 0; g < fleet_.groups.size(); ++g) {
      Put("<option value=\"", std::to_string(g), "\">", GroupingName(fleet_.groups[g].by),
          "</option>");
    }
    out_ += "</select> compare <select id=\"compare-a\"></select> with "
            "<select id=\"compare-b\"></select>: <span id=\"comparison\"></span></p>\n";
    Thresholds();
    out_ += "<p class=\"note\">Failure rate: failed cycles of all cycles, with its 95 % "
            "confidence interval (Wilson); with no failure, the exact upper bound alone. "
            "Interrupted: runs ended by a crash, a hang or a power loss.</p>\n";
    for (size_t g = 0; g < fleet_.groups.size(); ++g) GroupTableHtml(g, fleet_.groups[g]);
    out_ += "<script type=\"application/json\" id=\"comparisons\">[";
    for (size_t g = 0; g < fleet_.groups.size(); ++g) {
      const GroupTable& table = fleet_.groups[g];
      out_ += g ? ",{\"labels\":[" : "{\"labels\":[";
      for (size_t r = 0; r < table.rows.size(); ++r) {
        if (r) out_ += ',';
        AppendJsonString(out_, table.rows[r].label);
      }
      out_ += "],\"pairs\":[";
      for (size_t a = 0; a < table.comparisons.size(); ++a) {
        out_ += a ? ",[" : "[";
        for (size_t b = 0; b < table.comparisons[a].size(); ++b) {
          if (b) out_ += ',';
          AppendJsonString(out_, table.comparisons[a][b]);
        }
        out_ += ']';
      }
      out_ += "]}";
    }
    out_ += "]</script>\n</section>\n";
  }

  void GroupTableHtml(size_t index, const GroupTable& table) {
    Put("<div class=\"scroll group\" data-group=\"", std::to_string(index), "\"",
        index ? " hidden" : "", "><table class=\"groups\"><thead><tr><th>");
    Text(GroupingName(table.by));
    out_ += "</th><th>Machines</th><th>Runs</th><th>Cycles</th><th>Failed cycles</th>"
            "<th>Failure rate</th><th>Interrupted runs</th><th>Interrupted per 1,000 cycles</th>"
            "<th>S0i3 median %</th><th>S0i3 lowest %</th><th>Drain median mW</th>"
            "<th>Drain median %/h</th><th>Exit latency median ms</th>"
            "<th>Exit latency worst ms</th></tr></thead><tbody>\n";
    for (const GroupRow& row : table.rows) {
      out_ += "<tr><td class=\"name\">";
      Text(row.label);
      if (row.runs == 1) out_ += " <span class=\"note\">(one run)</span>";
      out_ += "</td>";
      NumberCell(WithThousands(row.machines));
      NumberCell(WithThousands(row.runs));
      NumberCell(WithThousands(row.cycles));
      NumberCell(WithThousands(row.failedCycles), row.failedCycles > 0);
      NumberCell(RateText(row.failureRate, row.failedCycles), row.failedCycles > 0);
      NumberCell(WithThousands(row.interruptedRuns), row.interruptedRuns > 0);
      NumberCell(Fixed(row.interruptedPer1000, 2), row.interruptedRuns > 0);
      BandCell(Optional(row.medianS0i3Pct, 1), DeepIdleBand(row.medianS0i3Pct, context_.thresholds));
      NumberCell(Optional(row.lowestS0i3Pct, 1));
      NumberCell(Optional(row.medianDrainMw, 0));
      BandCell(Optional(row.medianDrainPctPerHour, 3),
               DrainBand(row.medianDrainPctPerHour, context_.thresholds));
      NumberCell(Optional(row.medianExitLatencyMs, 0));
      NumberCell(Optional(row.worstExitLatencyMs, 0));
      out_ += "</tr>\n";
    }
    out_ += "</tbody></table></div>\n";
  }

  void FleetTable() {
    out_ += "<section id=\"fleet\">\n<h2>Fleet</h2>\n<p class=\"note\">Interrupted and silent "
            "runs and runs without results first, then worst first. Click a heading to "
            "sort.</p>\n"
            "<p class=\"controls\">Show <input id=\"fleet-filter\" type=\"search\" "
            "placeholder=\"machine, model, BIOS, end\"> <select id=\"fleet-end\">"
            "<option value=\"\">every end</option><option>completed</option>"
            "<option>stopped</option><option>interrupted</option><option>running</option>"
            "<option>no news</option><option>no results</option></select></p>\n";
    out_ +=
        "<div class=\"scroll\"><table class=\"fleet sortable\">\n<thead><tr><th>Machine</th>"
        "<th>End</th><th>Failed, by reason</th><th>Model</th><th>BIOS</th><th>Windows build</th>"
        "<th>Scenario</th><th>Start / last news</th><th>Cycles done</th><th>Passed</th>"
        "<th>First failed</th><th>Longest pass streak</th><th>S0i3 median %</th>"
        "<th>S0i3 lowest %</th><th>Deep idle from</th><th>S0i3 \u2212 Windows median pts</th>"
        "<th>S0i3 \u2212 Windows widest pts</th><th>Exit latency median ms</th>"
        "<th>Exit latency worst ms</th><th>Drain mW</th><th>Drain %/h</th><th>Devices lost</th>"
        "<th>Devices changed</th><th>Worsens</th></tr></thead>\n<tbody>\n";
    for (size_t i = 0; i < fleet_.runs.size(); ++i) FleetRow(i, fleet_.runs[i]);
    out_ += "</tbody>\n</table></div>\n</section>\n";
  }

  void FleetRow(size_t index, const RunSummary& run) {
    Put("<tr class=\"", SeverityClass(run.Judged()), "\" data-end=\"", EndName(run.endState.kind),
        "\"><td class=\"name\"><a href=\"#run-", std::to_string(index), "\">");
    Text(run.machine);
    out_ += "</a></td>";
    Cell(run.endState.text, run.endState.Alarming() ? "end bad" : "end");
    if (run.failures) {
      // The table sorts by data-key where a cell has one: the cell's text
      // runs the total into the first reason's count ("11" and "11 x ...").
      Put("<td class=\"bad\" data-key=\"", std::to_string(run.failures), "\"><b>",
          WithThousands(run.failures), "</b>");
      const bool oneReason = run.failuresByReason.size() == 1 &&
                             run.failuresByReason[0].count == run.failures;
      if (oneReason) {
        out_ += " &times; ";  // "11 x not reached", not the same 11 twice
        Text(run.failuresByReason[0].reason);
      } else {
        for (const ReasonCount& reason : run.failuresByReason) {
          Put("<br>", WithThousands(reason.count), " &times; ");
          Text(reason.reason);
        }
      }
    } else {
      out_ += "<td>0";
    }
    out_ += "</td>";
    const auto known = [](const std::string& text) {
      return text.empty() ? std::string_view("unknown") : std::string_view(text);
    };
    Cell(known(run.identity.model));
    Cell(known(run.identity.biosVersion));
    Cell(known(run.identity.windowsBuild));
    Cell(run.scenario);
    out_ += "<td class=\"time\">";
    AppendLocalTime(out_, run.start);
    out_ += "<br>";
    AppendLocalTime(out_, run.end);
    out_ += "</td>";
    NumberCell(WithThousands(run.cyclesDone) + " / " + WithThousands(run.cyclesPlanned));
    NumberCell(WithThousands(run.passes));
    NumberCell(run.firstFailingCycle ? WithThousands(*run.firstFailingCycle) : "");
    NumberCell(WithThousands(run.longestPassingStreak));
    BandCell(Optional(run.medianS0i3Pct, 1), DeepIdleBand(run.medianS0i3Pct, context_.thresholds));
    BandCell(Optional(run.lowestS0i3Pct, 1), DeepIdleBand(run.lowestS0i3Pct, context_.thresholds));
    Cell(run.deepIdleSource);
    for (const auto& apart : {run.medianSourcesApartPts, run.worstSourcesApartPts}) {
      BandCell(Optional(apart, 1),
               SourcesDisagree(apart, context_.thresholds) ? Band::kAmber : Band::kGreen);
    }
    NumberCell(Optional(run.medianExitLatencyMs, 0));
    NumberCell(Optional(run.worstExitLatencyMs, 0));
    if (run.batteryEmptyFromCycle && !run.medianDrainMw) {
      Cell("battery empty", "num bad");
      Cell("battery empty", "num bad");
    } else {
      NumberCell(Optional(run.medianDrainMw, 0), run.batteryEmptyFromCycle.has_value());
      BandCell(Optional(run.medianDrainPctPerHour, 3),
               DrainBand(run.medianDrainPctPerHour, context_.thresholds));
    }
    NumberCell(WithThousands(run.devicesLost), run.devicesLost > 0);
    NumberCell(WithThousands(run.devicesChanged), run.devicesChanged > 0);
    std::string worsens;
    for (const Drift& drift : run.drifts) worsens += (worsens.empty() ? "" : "; ") + drift.text;
    Cell(worsens, worsens.empty() ? nullptr : "warn");
    out_ += "</tr>\n";
  }

  void Failures() {
    out_ += "<section id=\"failures\">\n<h2>Distinct failures</h2>\n";
    if (fleet_.failures.empty()) {
      out_ += "<p class=\"ok\">No failure in the fleet.</p>\n</section>\n";
      return;
    }
    out_ += "<p class=\"note\">Each failure once. Struck on many units of a model, it points to "
            "the design; on one unit, to that unit.</p>\n<div class=\"scroll\"><table "
            "class=\"failures\"><thead><tr><th>Failure</th><th>Cycles</th><th>Machines</th>"
            "<th>Runs</th><th>Machines struck, by model</th><th>First</th><th>Last</th></tr>"
            "</thead><tbody>\n";
    for (const DistinctFailure& failure : fleet_.failures) {
      out_ += "<tr>";
      Cell(failure.failure, "bad");
      NumberCell(WithThousands(failure.cycles));
      NumberCell(WithThousands(static_cast<int64_t>(failure.machines.size())));
      NumberCell(WithThousands(static_cast<int64_t>(failure.runs.size())));
      std::string share;
      for (const std::string& model : failure.shareByModel) {
        share += (share.empty() ? "" : "; ") + model;
      }
      Cell(share);
      RunLinkCell(failure.firstTime, failure.firstRun);
      RunLinkCell(failure.lastTime, failure.lastRun);
      out_ += "</tr>\n";
    }
    out_ += "</tbody></table></div>\n</section>\n";
  }

  void RunLinkCell(int64_t time, size_t run) {
    out_ += "<td class=\"time\">";
    AppendLocalTime(out_, time);
    Put("<br><a href=\"#run-", std::to_string(run), "\">");
    Text(fleet_.runs[run].machine);
    Text(" ");
    Text(fleet_.runs[run].scenario);
    out_ += "</a></td>";
  }

  void Runs() {
    out_ += "<section id=\"runs\">\n<h2>Runs</h2>\n<p class=\"note\">Plots are drawn as they "
            "come into view. Drag across a plot to zoom in, double-click to zoom out; hover for a "
            "cycle's values. A shaded band spans the lowest to highest value of the cycles each "
            "point stands for; red dots mark failed cycles.</p>\n";
    for (size_t i = 0; i < fleet_.runs.size(); ++i) Run(i, fleet_.runs[i]);
    out_ += "</section>\n";
  }

  void Run(size_t index, const RunSummary& run) {
    const std::string id = std::to_string(index);
    Put("<article class=\"run ", SeverityClass(run.Judged()), "\" id=\"run-", id, "\">\n<h3>");
    Text(run.machine);
    out_ += " <span class=\"scenario\">";
    Text(run.scenario);
    out_ += "</span> <span class=\"";
    out_ += run.endState.Alarming() ? "end bad" : "end";
    out_ += "\">";
    Text(run.endState.text);
    out_ += "</span></h3>\n<p class=\"file\">";
    Text(run.file);
    if (run.identity.fromRecord) {
      const RunIdentity& identity = run.identity;
      for (std::string_view piece :
           {std::string_view(" \u00b7 "), std::string_view(identity.manufacturer),
            std::string_view(" "), std::string_view(identity.model), std::string_view(", BIOS "),
            std::string_view(identity.biosVersion), std::string_view(", Windows "),
            std::string_view(identity.windowsVersion), std::string_view(", Vireo "),
            std::string_view(identity.toolVersion)}) {
        Text(piece);
      }
    } else {
      Text(" \u00b7 no run record: identity unknown");
    }
    out_ += "</p>\n";
    for (const Drift& drift : run.drifts) {
      out_ += "<p class=\"warn\">Worsens: ";
      Text(drift.text);
      out_ += "</p>\n";
    }
    if (run.batteryEmptyFromCycle) {
      out_ += "<p class=\"warn\">The battery was empty from cycle " +
              WithThousands(*run.batteryEmptyFromCycle) +
              ": those cycles measure no drain.</p>\n";
    }
    if (run.cyclesDone == 0) {
      // Nothing to plot: the run left its record and no row.
      out_ += "<p class=\"bad\">No results file: only the run record was found.</p>\n"
              "</article>\n";
      return;
    }
    Put("<div class=\"charts\" data-run=\"", id,
        "\"><div class=\"chart\" data-plot=\"length\"></div>"
            "<div class=\"chart\" data-plot=\"residency\"></div>"
            "<div class=\"chart\" data-plot=\"battery\"></div>"
            "<div class=\"chart\" data-plot=\"exit-latency\"></div></div>\n");
    FailedCycles(run);
    Put("<script type=\"application/json\" class=\"run-data\" data-run=\"", id, "\">");
    out_ += run.plotJson;
    out_ += "</script>\n</article>\n";
  }

  void FailedCycles(const RunSummary& run) {
    if (run.failureStretches.empty()) {
      out_ += "<p class=\"ok\">No failed cycles.</p>\n";
      return;
    }
    const std::vector<FailureStretch>& stretches = run.failureStretches;
    // A short list is open at once; a long one would push every later run
    // out of sight, so it waits for a click.
    const bool open = stretches.size() <= kOpenListRows;
    Put(open ? "<details open>" : "<details>", "<summary>Failed cycles (",
        WithThousands(run.failures), ")</summary>\n<table class=\"failed\">"
        "<thead><tr><th>Cycle</th><th>Entered</th><th>Reason</th><th>Trace file</th></tr>"
        "</thead><tbody>\n");
    const size_t listed = std::min(stretches.size(), context_.failedCyclesListed);
    for (size_t i = 0; i < listed; ++i) {
      const FailureStretch& stretch = stretches[i];
      out_ += "<tr>";
      NumberCell(stretch.count() == 1 ? WithThousands(stretch.first.cycle)
                                      : WithThousands(stretch.first.cycle) + "\u2013" +
                                            WithThousands(stretch.lastCycle) + " (" +
                                            WithThousands(stretch.count()) + ")");
      out_ += "<td class=\"time\">";
      AppendLocalTime(out_, stretch.first.entered);
      out_ += "</td>";
      Cell(stretch.first.reason);
      Cell(stretch.first.traceFile, "path");
      out_ += "</tr>\n";
    }
    out_ += "</tbody></table>\n";
    if (listed < stretches.size()) {
      int64_t unlisted = 0;
      for (size_t i = listed; i < stretches.size(); ++i) unlisted += stretches[i].count();
      out_ += "<p class=\"note\">" + WithThousands(unlisted) +
              " more failed cycles are not listed; the fleet table counts them by reason.</p>\n";
    }
    out_ += "</details>\n";
  }

  void DeviceTable() {
    out_ += "<section id=\"devices\">\n<h2>Devices</h2>\n";
    if (fleet_.devices.empty()) {
      out_ += "<p class=\"ok\">No device was lost or changed.</p>\n</section>\n";
      return;
    }
    out_ +=
        "<p class=\"note\">A device lost in cycles that follow one another counts once.</p>\n"
        "<table class=\"devices\"><thead><tr><th>Device</th><th>Times lost</th>"
        "<th>Times changed</th><th>Machines affected</th></tr></thead><tbody>\n";
    for (const DeviceRow& device : fleet_.devices) {
      out_ += "<tr>";
      Cell(device.device);
      NumberCell(std::to_string(device.timesLost), device.timesLost > 0);
      NumberCell(std::to_string(device.timesChanged), device.timesChanged > 0);
      std::string machines;
      for (const std::string& machine : device.machines) {
        machines += (machines.empty() ? "" : ", ") + machine;
      }
      Cell(std::to_string(device.machines.size()) + ": " + machines);
      out_ += "</tr>\n";
    }
    out_ += "</tbody></table>\n</section>\n";
  }

  void Problems() {
    out_ += "<section id=\"problems\">\n<h2>Input problems</h2>\n";
    if (problems_.empty()) {
      out_ += "<p class=\"ok\">None: every row of every file was read.</p>\n</section>\n";
      return;
    }
    out_ += "<ul class=\"problems\">\n";
    for (const InputProblem& problem : problems_) {
      out_ += "<li>";
      Text(Describe(problem));
      out_ += "</li>\n";
    }
    out_ += "</ul>\n</section>\n";
  }

  const FleetSummary& fleet_;
  const std::vector<InputProblem>& problems_;
  const PageAssets& assets_;
  const PageContext& context_;
  std::string out_;
};

}  // namespace

std::string RenderReport(const FleetSummary& fleet, const std::vector<InputProblem>& problems,
                         const PageAssets& assets, const PageContext& context) {
  return Page(fleet, problems, assets, context).Render();
}

}  // namespace vireo::report
