#!/usr/bin/env bash
# Opens fixture reports in headless Chromium and checks the page after its
# scripts ran: no script error, one drawn chart per plot, the fleet table's
# numbers, hostile machine text left as text, nothing fetched from outside.
#   chromium_check.sh VIREO_REPORT FIXTURES_DIR OUT_DIR
# Leaves report-fixture.html, .dom.html and .png in OUT_DIR. Exit 77: no
# Chromium here (scripts/setup-report.sh installs it).
set -u
report=$1 fixtures=$2 out=$3

browser=$(command -v chromium || command -v chromium-browser || command -v google-chrome) || {
  echo "SKIPPED: chromium is not installed; scripts/setup-report.sh installs it"
  exit 77
}
# Whether a run is still running or has gone quiet depends on when the page
# is made: make it as of 10:40 on the fixtures' day, in their time zone.
export SOURCE_DATE_EPOCH=1797158400 TZ=UTC
profile=$(mktemp -d)
trap 'rm -rf "$profile"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

browse() {
  timeout 120 "$browser" --headless --no-sandbox --disable-gpu --disable-quic --no-first-run \
    --disable-background-networking --disable-component-update --disable-sync \
    --user-data-dir="$profile" "$@" </dev/null 2>>"$out/chromium.log"
}

page=$out/report-fixture.html
dom=$out/report-fixture.dom.html
rm -f "$page" "$dom" "$out/report-fixture.png"
"$report" "$fixtures/fleet" "$fixtures/hostile" -o "$page" || fail "vireo-report exited with $?"
[ -s "$page" ] || { fail "no report written"; exit 1; }

# Self-contained: no element loads anything.
if grep -Eiq '<(script|img|iframe|source|video|audio)[^>]* src=|<link |@import|url\(' "$page"; then
  fail "the page refers to outside resources"
fi

# Plots are drawn as they come into view: a window tall enough shows them all.
browse --window-size=1400,40000 --dump-dom "file://$page" >"$dom" || fail "chromium --dump-dom failed"
runs=5
grep -q 'data-script-errors="0"' "$dom" || fail "script errors: $(grep -o 'id="script-errors"[^<]*<' "$dom")"
grep -q "data-charts-drawn=\"$((4 * runs))\"" "$dom" || fail "charts drawn: $(grep -o 'data-charts-drawn="[0-9]*"' "$dom")"
canvases=$(grep -o '<canvas' "$dom" | wc -l)
[ "$canvases" -eq $((4 * runs)) ] || fail "$canvases canvases, want $((4 * runs))"

# The fleet table, worst first, with the fixture's figures.
order=$(grep -o '<tr class="sev-[a-z]*" data-end="[a-z ]*"><td class="name"><a href="#run-[0-9]*">[^<]*' "$dom" | sed 's/.*">//' | tr '\n' '|')
[ "$order" = 'EVIL&lt;img src=x onerror=alert(2)&gt;|TAB-01|TAB-02|TAB-03|TAB-02|' ] ||
  fail "fleet order: $order"
row() { grep "<a href=\"#run-[0-9]*\">$1</a></td>.*<td>$2</td><td class=\"time\">" "$dom"; }
for figure in '8 / 10' '>5<' '2 × not reached' '1 × device check failed' '96.5' '30.0' \
  '>155<' '0.258'; do
  row TAB-01 cs | grep -q "$figure" || fail "TAB-01 cs row lacks $figure"
done
row TAB-03 cs | grep -q 'sev-warning' || fail "TAB-03 is not flagged"
# Amber as the sleep study colours 80 to 94 %: 80 itself is amber, not red.
row TAB-03 cs | grep -q 'class="num warn">86.5<' || fail "TAB-03's S0i3 median is not amber"
row TAB-03 cs | grep -q 'class="num warn">80.0<' || fail "TAB-03's lowest S0i3 is not amber"
row TAB-03 cs | grep -q 'class="num warn">0.500<' || fail "TAB-03's drain is not amber"
# Counters minus Windows: 1, 1, 1 and 8 points: the median agrees, the widest does not.
row TAB-03 cs | grep -q '<td>S0i3 counters</td><td class="num">1.0</td><td class="num warn">8.0</td><td class="num">435</td><td class="num">2600</td>' ||
  fail "TAB-03's cross-check, deep-idle source and exit latency median and worst are not shown"
grep -q 'modern-standby-sleepstudy-report' "$dom" || fail "the bands' source is not on the page"
grep -q '<td>USB Input Device</td><td class="num bad">2</td>' "$dom" || fail "device table"
grep -q 'last row is torn, skipped' "$dom" || fail "input problems lack the torn row"

# Hostile text: shown, never parsed into elements.
grep -q '<img' "$dom" && fail "an injected <img> element is in the DOM"
scripts=$(grep -o '<script' "$dom" | wc -l)
[ "$scripts" -eq $((4 + runs)) ] || fail "$scripts script elements, want $((4 + runs))"
grep -q '&lt;/script&gt;&lt;script&gt;alert(1)&lt;/script&gt;' "$dom" ||
  fail "the hostile device name is not shown as text"

browse --screenshot="$out/report-fixture.png" --window-size=1400,2400 "file://$page" >/dev/null ||
  fail "chromium --screenshot failed"
[ -s "$out/report-fixture.png" ] || fail "no screenshot"

# A lab's share: 40 machines, two models on two BIOS versions, with their
# run records; kept as report-fleet40.png at the 900 px the table must suit.
fleet=$out/fleet40
rm -rf "$fleet" && python3 "$(dirname "$0")/make_fleet.py" "$fleet" 40 300
"$report" "$fleet" -o "$out/report-fleet40.html" >/dev/null 2>&1 || fail "40-machine fleet: exit $?"
browse --window-size=900,40000 --dump-dom "file://$out/report-fleet40.html" >"$out/report-fleet40.dom.html"
grep -q 'data-script-errors="0"' "$out/report-fleet40.dom.html" || fail "40-machine fleet: script errors"
# Drawn as they come into view: many in a tall window, never the 160 below it.
drawn=$(grep -o 'data-charts-drawn="[0-9]*"' "$out/report-fleet40.dom.html" | grep -o '[0-9]*')
[ "${drawn:-0}" -ge 60 ] && [ "$drawn" -lt 160 ] && [ $((drawn % 4)) -eq 0 ] ||
  fail "40-machine fleet: $drawn charts drawn in a 40,000 px window"
first=$(grep -o 'data-end="[a-z ]*"' "$out/report-fleet40.dom.html" | head -2 | tr '\n' '|')
[ "$first" = 'data-end="no news"|data-end="interrupted"|' ] || fail "silent and interrupted runs first: $first"
grep -q 'interrupted: bugcheck 0x9F in standby at cycle 201' "$out/report-fleet40.dom.html" ||
  fail "the crashed run's end"
grep -q 'HT12, BIOS 1.18 fails' "$out/report-fleet40.dom.html" || fail "the default comparison"
browse --screenshot="$out/report-fleet40.png" --window-size=900,2400 "file://$out/report-fleet40.html" \
  >/dev/null || fail "chromium --screenshot of the fleet failed"

[ "$failures" -eq 0 ] && echo "OK: $page checked in $browser; screenshot $out/report-fixture.png"
[ "$failures" -eq 0 ]
