#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/fleet_summary.h"
#include "report/html_report.h"
#include "report/local_time.h"
#include "report/run_json.h"
#include "report/text_escape.h"
#include "results_test_rows.h"

namespace vireo::report {
namespace {

constexpr char kHostile[] = "</script><script>alert(1)</script>";

TEST(TextEscapeTest, EscapesForEachPlaceTextLands) {
  const struct {
    const char* input;
    const char* html;
    const char* json;
  } kCases[] = {
      {"plain", "plain", "\"plain\""},
      {"a<b>&\"c'", "a&lt;b&gt;&amp;&quot;c&#39;", "\"a\\u003cb\\u003e\\u0026\\\"c'\""},
      {kHostile, "&lt;/script&gt;&lt;script&gt;alert(1)&lt;/script&gt;",
       "\"\\u003c/script\\u003e\\u003cscript\\u003ealert(1)\\u003c/script\\u003e\""},
      {"line\nsep\xE2\x80\xA8para\xE2\x80\xA9", "line\nsep\xE2\x80\xA8para\xE2\x80\xA9",
       "\"line\\nsep\\u2028para\\u2029\""},
      {"back\\slash\ttab", "back\\slash\ttab", "\"back\\\\slash\\u0009tab\""},
      {"\xE2\x82\xAC euro", "\xE2\x82\xAC euro", "\"\xE2\x82\xAC euro\""},
  };
  for (const auto& test : kCases) {
    SCOPED_TRACE(test.input);
    EXPECT_EQ(HtmlEscaped(test.input), test.html);
    std::string json;
    AppendJsonString(json, test.input);
    EXPECT_EQ(json, test.json);
  }
}

TEST(TextEscapeTest, RepairsOnlyWhatIsNotUtf8) {
  const struct {
    std::string input;
    std::string repaired;
  } kCases[] = {
      {"ok \xC3\xA9 \xF0\x9F\x94\x8B", "ok \xC3\xA9 \xF0\x9F\x94\x8B"},
      {"\xFF", "\xEF\xBF\xBD"},
      {"cut \xE2\x82", "cut \xEF\xBF\xBD\xEF\xBF\xBD"},
      {"overlong \xC0\xAF", "overlong \xEF\xBF\xBD\xEF\xBF\xBD"},
      {"surrogate \xED\xA0\x80", "surrogate \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"beyond \xF4\x90\x80\x80", "beyond \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
  };
  for (const auto& test : kCases) {
    SCOPED_TRACE(test.input);
    EXPECT_EQ(RepairUtf8(test.input), test.repaired);
    EXPECT_TRUE(IsValidUtf8(RepairUtf8(test.input)));
  }
}

FleetSummary HostileFleet() {
  FleetBuilder builder;
  builder.Add(ParseResults(std::string("dir/") + kHostile + ".csv",
                           testing::File(testing::Row({{"machine", "TAB<img src=x>"},
                                                       {"verdict", "fail"},
                                                       {"reason", kHostile},
                                                       {"device_details",
                                                        std::string("lost: ") + kHostile},
                                                       {"trace_file", kHostile}})),
                           false));
  return builder.Finish();
}

size_t Count(const std::string& text, const std::string& what) {
  size_t count = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

// Whatever a machine writes into its results file stays text on the page.
TEST(HtmlReportTest, HostileTextNeverBecomesMarkup) {
  const std::vector<InputProblem> problems = {{kHostile, 3, kHostile}};
  const PageAssets assets{"/*chart*/", "", "/*page*/", ""};
  const std::string page = RenderReport(HostileFleet(), problems, assets, {});
  EXPECT_EQ(Count(page, "<script>alert(1)"), 0u);
  EXPECT_EQ(Count(page, "<img"), 0u);
  // Where it shows: fleet table and run heading, failed cycle (reason and
  // trace), device table, file name, input problem.
  EXPECT_GE(Count(page, "&lt;/script&gt;&lt;script&gt;alert(1)&lt;/script&gt;"), 6u);
  EXPECT_EQ(Count(page, "\"title\":\"TAB\\u003cimg src=x\\u003e"), 1u);
  // The page's own elements: the error catcher, the run's JSON block, the
  // groups' comparisons, two scripts.
  EXPECT_EQ(Count(page, "<script"), 5u);
  EXPECT_EQ(Count(page, "</script>"), 5u);
}

TEST(HtmlReportTest, EmbeddedTextCannotCloseItsElement) {
  const PageAssets assets{"var s = '</script><b>';", "a::after{content:'</style>'}", "", ""};
  const std::string page = RenderReport(HostileFleet(), {}, assets, {});
  EXPECT_NE(page.find("var s = '<\\/script><b>';"), std::string::npos);
  EXPECT_NE(page.find("content:'<\\/style>'"), std::string::npos);
  EXPECT_EQ(Count(page, "</style>"), 2u);
}

// A machine that stops reaching the deepest state fails every cycle after: a
// long run of failures is one row, and a long list waits for a click.
TEST(HtmlReportTest, FailuresInARowAreOneRowAndLongListsStartClosed) {
  // Every third cycle fails up to 87; from 90 on every cycle does.
  std::string rows;
  for (int cycle = 1; cycle <= 120; ++cycle) {
    const bool failed = cycle % 3 == 0 || cycle >= 90;
    rows += testing::Row({{"cycle", std::to_string(cycle)},
                          {"verdict", failed ? "fail" : "pass"},
                          {"reason", failed ? "not reached" : ""}});
  }
  FleetBuilder builder;
  builder.Add(ParseResults("run.csv", testing::File(rows), false));
  const std::string page = RenderReport(builder.Finish(), {}, PageAssets{}, {});
  EXPECT_NE(page.find(">90\u2013120 (31)<"), std::string::npos);
  // 29 single failures and one stretch: too many rows to show open.
  EXPECT_NE(page.find("<details><summary>Failed cycles (60)</summary>"), std::string::npos);
  const size_t table = page.find("<table class=\"failed\">");
  ASSERT_NE(table, std::string::npos);
  const std::string list = page.substr(table, page.find("</table>", table) - table);
  EXPECT_EQ(Count(list, "<tr>"), 1u + 30u) << "the heading and one row per stretch";
}

// The fleet's failures cell: one reason shares the total's line; several
// are listed under it. The sort key is the total alone, as the cell's text
// runs it into the first reason's count.
TEST(HtmlReportTest, FailuresCellNamesReasonsAndSortsByTheTotal) {
  const struct {
    const char* description;
    std::vector<const char*> reasons;  // one failed cycle each
    const char* cell;
  } kCases[] = {
      {"one reason", {"not reached", "not reached"},
       "<td class=\"bad\" data-key=\"2\"><b>2</b> &times; not reached</td>"},
      {"two reasons", {"not reached", "device check failed"},
       "<td class=\"bad\" data-key=\"2\"><b>2</b><br>1 &times; device check failed"
       "<br>1 &times; not reached</td>"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.description);
    std::string rows;
    for (size_t i = 0; i < c.reasons.size(); ++i) {
      rows += testing::Row({{"cycle", std::to_string(i + 1)}, {"verdict", "fail"},
                            {"reason", c.reasons[i]}});
    }
    FleetBuilder builder;
    builder.Add(ParseResults("run.csv", testing::File(rows), false));
    const std::string page = RenderReport(builder.Finish(), {}, PageAssets{}, {});
    EXPECT_NE(page.find(c.cell), std::string::npos) << page.substr(page.find("class=\"bad\""), 200);
  }
}

// The tally at the top: a count of none is grey, never an alarm colour.
TEST(HtmlReportTest, TallyColoursOnlyCountsAboveNone) {
  FleetBuilder builder;
  builder.Add(ParseResults("run.csv", testing::File(testing::Row({{"verdict", "pass"}})), false));
  const std::string page = RenderReport(builder.Finish(), {}, PageAssets{}, {});
  const size_t tally = page.find("<p class=\"tally\">");
  ASSERT_NE(tally, std::string::npos);
  const std::string line = page.substr(tally, page.find("</p>", tally) - tally);
  EXPECT_NE(line.find("<span class=\"badge sev-none\">0 failed</span>"), std::string::npos) << line;
  EXPECT_EQ(line.find("sev-failed"), std::string::npos) << line;
  EXPECT_NE(HostileFleet().runs.size(), 0u);
  const std::string failing = RenderReport(HostileFleet(), {}, PageAssets{}, {});
  EXPECT_NE(failing.find("<span class=\"badge sev-failed\">1 failed</span>"), std::string::npos);
}

// Without a browser: each share's cell takes its band's class, and the page
// names where the bands come from.
TEST(HtmlReportTest, DeepIdleCellsTakeTheSleepStudysColours) {
  const struct {
    const char* machine;
    const char* s0i3;
    const char* cell;
  } kCases[] = {
      {"RED", "75.0", "<td class=\"num bad\">75.0</td>"},
      {"AMBER", "85.0", "<td class=\"num warn\">85.0</td>"},
      {"GREEN", "97.0", "<td class=\"num\">97.0</td>"},
  };
  FleetBuilder builder;
  for (const auto& c : kCases) {
    builder.Add(ParseResults(
        std::string(c.machine) + ".csv",
        testing::File(testing::Row({{"machine", c.machine}, {"s0i3_pct", c.s0i3}})), false));
  }
  const std::string page = RenderReport(builder.Finish(), {}, PageAssets{}, {});
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.machine);
    const size_t row = page.find(std::string("\">") + c.machine + "</a></td>");
    ASSERT_NE(row, std::string::npos);
    const std::string fleetRow = page.substr(row, page.find("</tr>", row) - row);
    EXPECT_NE(fleetRow.find(c.cell), std::string::npos) << fleetRow;
  }
  EXPECT_NE(page.find("device-experiences/modern-standby-sleepstudy-report"), std::string::npos);
}

// The page's script reads this: see report/page/report.js.
TEST(RunJsonTest, WritesBucketsAndPacksRepeats) {
  FleetBuilder builder;
  builder.Add(ParseResults(
      "f.csv",
      testing::File(
          testing::Row({{"cycle", "4"}, {"battery_after_mwh", "29900"}, {"s0i3_pct", "97.3"}}) +
          testing::Row({{"cycle", "5"}, {"battery_after_mwh", ""}, {"measured_s", ""},
                        {"entered", "2026-12-13T09:41:00"}, {"resumed", "2026-12-13T09:51:02"},
                        {"verdict", "fail"}}) +
          testing::Row({{"cycle", "6"}, {"battery_after_mwh", "29850"}, {"tolerance_s", "30"},
                        {"s0i3_pct", ""}, {"entered", "2026-12-13T09:52:00"},
                        {"resumed", "2026-12-13T10:02:01"}})),
      false));
  const std::string json = builder.Finish().runs[0].plotJson;
  const auto at = [](const char* time) { return std::to_string(*ParseLocalTime(time)); };
  EXPECT_EQ(json, "{\"title\":\"TAB-01 \xC2\xB7 cs\",\"w\":1,\"c\":[4,5,6],\"p\":600,"
                  "\"tol\":[60,60,30],\"mLo\":[602,null,602],\"sLo\":[973,973,null],\"t\":[" +
                      at("2026-12-13T09:40:07") + "," + at("2026-12-13T09:51:02") + "," +
                      at("2026-12-13T10:02:01") +
                      "],\"bLo\":[29900,null,29850],\"wLo\":null,\"xLo\":null,\"f\":[[1,1,5,null,973,null]]}");
}

}  // namespace
}  // namespace vireo::report
