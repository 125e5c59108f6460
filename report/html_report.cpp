#include "report/html_report.h"

#include <cstdio>
#include <set>

#include "report/local_time.h"
#include "report/run_json.h"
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
    out_.reserve(1 << 20);
    Head();
    out_ += "<body data-script-errors=\"0\" data-charts-drawn=\"0\">\n";
    Overview();
    FleetTable();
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

  void Cell(std::string_view text, const char* cls = nullptr) {
    out_ += cls ? std::string("<td class=\"") + cls + "\">" : std::string("<td>");
    Text(text);
    out_ += "</td>";
  }
  void NumberCell(const std::string& text, bool bad = false) { Cell(text, bad ? "num bad" : "num"); }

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
    size_t failedRuns = 0, warnedRuns = 0;
    for (const RunSummary& run : fleet_.runs) {
      machines.insert(run.machine);
      cycles += run.cyclesDone;
      failedRuns += run.Judged() == Severity::kFailed;
      warnedRuns += run.Judged() == Severity::kWarning;
    }
    out_ += "<header>\n<h1>Vireo soak test report</h1>\n<p class=\"meta\">";
    Text(Counted(fleet_.runs.size(), "run") + " on " + Counted(machines.size(), "machine") + ", " +
         Counted(cycles, "cycle") + ". Generated " + context_.generatedAt +
         ".");
    out_ += "</p>\n<p class=\"tally\"><span class=\"badge sev-failed\">" +
            std::to_string(failedRuns) + " failed</span> <span class=\"badge sev-warning\">" +
            std::to_string(warnedRuns) + " warned</span> <span class=\"badge sev-good\">" +
            std::to_string(fleet_.runs.size() - failedRuns - warnedRuns) +
            " passed</span> <a href=\"#problems\" class=\"badge " +
            (problems_.empty() ? "sev-good" : "sev-warning") + "\">" +
            std::to_string(problems_.size()) + " input problems</a></p>\n";
    out_ +=
        "<nav><a href=\"#fleet\">Fleet</a> <a href=\"#runs\">Runs</a> "
        "<a href=\"#devices\">Devices</a> <a href=\"#problems\">Input problems</a></nav>\n"
        "</header>\n";
  }

  void FleetTable() {
    out_ += "<section id=\"fleet\">\n<h2>Fleet</h2>\n<p class=\"note\">Worst first. Red: a cycle "
            "failed. Amber: median S0i3 share below ";
    Text(Fixed(context_.thresholds.minMedianS0i3Pct, 0));
    out_ += "%, or a median standby drain above ";
    Text(Fixed(context_.thresholds.maxDrainPctPerHour, 4));
    out_ += "% of a full charge per hour (5% in 16 hours).</p>\n";
    out_ +=
        "<div class=\"scroll\"><table class=\"fleet\">\n<thead><tr><th>Machine</th><th>Scenario</th>"
        "<th>Start / end</th><th>Cycles done</th><th>Passed</th><th>Failed, by reason</th>"
        "<th>First failed</th><th>Longest pass streak</th><th>S0i3 median %</th>"
        "<th>S0i3 lowest %</th><th>Drain mW</th><th>Drain %/h</th><th>Devices lost</th>"
        "<th>Devices changed</th></tr></thead>\n<tbody>\n";
    for (size_t i = 0; i < fleet_.runs.size(); ++i) FleetRow(i, fleet_.runs[i]);
    out_ += "</tbody>\n</table></div>\n</section>\n";
  }

  void FleetRow(size_t index, const RunSummary& run) {
    out_ += std::string("<tr class=\"") + SeverityClass(run.Judged()) + "\"><td><a href=\"#run-" +
            std::to_string(index) + "\">";
    Text(run.machine);
    out_ += "</a></td>";
    Cell(run.scenario);
    out_ += "<td class=\"time\">" + FormatLocalTime(run.start) + "<br>" + FormatLocalTime(run.end) +
            "</td>";
    NumberCell(std::to_string(run.cyclesDone) + " / " + std::to_string(run.cyclesPlanned));
    NumberCell(std::to_string(run.passes));
    out_ += run.failures ? "<td class=\"bad\">" : "<td>";
    if (run.failures) {
      out_ += "<b>" + std::to_string(run.failures) + "</b>";
      for (const ReasonCount& reason : run.failuresByReason) {
        out_ += "<br>" + std::to_string(reason.count) + " &times; ";
        Text(reason.reason);
      }
    } else {
      out_ += "0";
    }
    out_ += "</td>";
    NumberCell(run.firstFailingCycle ? std::to_string(*run.firstFailingCycle) : "");
    NumberCell(std::to_string(run.longestPassingStreak));
    NumberCell(Optional(run.medianS0i3Pct, 1), run.lowResidency);
    NumberCell(Optional(run.lowestS0i3Pct, 1));
    NumberCell(Optional(run.medianDrainMw, 0));
    NumberCell(Optional(run.medianDrainPctPerHour, 3), run.highDrain);
    NumberCell(std::to_string(run.devicesLost), run.devicesLost > 0);
    NumberCell(std::to_string(run.devicesChanged), run.devicesChanged > 0);
    out_ += "</tr>\n";
  }

  void Runs() {
    out_ += "<section id=\"runs\">\n<h2>Runs</h2>\n<p class=\"note\">Drag across a plot to zoom "
            "in, double-click to zoom out; hover for a cycle's values. Red dots mark failed "
            "cycles.</p>\n";
    for (size_t i = 0; i < fleet_.runs.size(); ++i) Run(i, fleet_.runs[i]);
    out_ += "</section>\n";
  }

  void Run(size_t index, const RunSummary& run) {
    const std::string id = std::to_string(index);
    out_ += std::string("<article class=\"run ") + SeverityClass(run.Judged()) + "\" id=\"run-" +
            id + "\">\n<h3>";
    Text(run.machine);
    out_ += " <span class=\"scenario\">";
    Text(run.scenario);
    out_ += "</span></h3>\n<p class=\"file\">";
    Text(run.file);
    out_ += "</p>\n<div class=\"charts\" data-run=\"" + id +
            "\"><div class=\"chart\" data-plot=\"length\"></div>"
            "<div class=\"chart\" data-plot=\"residency\"></div>"
            "<div class=\"chart\" data-plot=\"battery\"></div></div>\n";
    FailedCycles(run);
    out_ += "<script type=\"application/json\" class=\"run-data\" data-run=\"" + id + "\">";
    AppendRunJson(out_, run);
    out_ += "</script>\n</article>\n";
  }

  void FailedCycles(const RunSummary& run) {
    if (run.failedCycles.empty()) {
      out_ += "<p class=\"ok\">No failed cycles.</p>\n";
      return;
    }
    const std::vector<FailureStretch> stretches = FailureStretches(run.failedCycles);
    // A short list is open at once; a long one would push every later run
    // out of sight, so it waits for a click.
    const bool open = stretches.size() <= kOpenListRows;
    out_ += std::string(open ? "<details open>" : "<details>") + "<summary>Failed cycles (" +
            std::to_string(run.failedCycles.size()) + ")</summary>\n<table class=\"failed\">"
            "<thead><tr><th>Cycle</th><th>Entered</th><th>Reason</th><th>Trace file</th></tr>"
            "</thead><tbody>\n";
    const size_t listed = std::min(stretches.size(), context_.failedCyclesListed);
    for (size_t i = 0; i < listed; ++i) {
      const FailureStretch& stretch = stretches[i];
      out_ += "<tr>";
      NumberCell(stretch.count() == 1 ? std::to_string(stretch.first.cycle)
                                      : std::to_string(stretch.first.cycle) + "\u2013" +
                                            std::to_string(stretch.lastCycle) + " (" +
                                            std::to_string(stretch.count()) + ")");
      Cell(FormatLocalTime(stretch.first.entered), "time");
      Cell(stretch.first.reason);
      Cell(stretch.first.traceFile, "path");
      out_ += "</tr>\n";
    }
    out_ += "</tbody></table>\n";
    if (listed < stretches.size()) {
      int64_t unlisted = 0;
      for (size_t i = listed; i < stretches.size(); ++i) unlisted += stretches[i].count();
      out_ += "<p class=\"note\">" + std::to_string(unlisted) +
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
