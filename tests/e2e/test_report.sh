#!/usr/bin/env bash
# VireoReport.exe turns a lab's share of results files, one folder per
# machine, into one page that needs nothing beside it.
. "$(dirname "$0")/lib.sh"

cp "$VIREO_BIN/VireoReport.exe" "$PROG_UNIX/"
fixtures=$(cd "$(dirname "$0")/../report/fixtures/fleet" && pwd)
mkdir -p "$PROG_UNIX/share"
cp -r "$fixtures"/. "$PROG_UNIX/share/"

run_program "$PROG_WIN\\VireoReport.exe" "$PROG_WIN\\share" -o "$PROG_WIN\\fleet.html"
expect_exit 0x00000000
page="$PROG_UNIX/fleet.html"
[ -s "$page" ] || fail "no report written:"$'\n'"$OUT"
grep -qF 'TAB-01' "$page" || fail "the fleet table misses a machine"
# Self-contained: no script, style or image is fetched from anywhere.
if grep -qiE '(src|href)="(https?:)?//' "$page"; then fail "the page loads something from the network"; fi

run_program "$PROG_WIN\\VireoReport.exe" "$PROG_WIN\\no-such-folder" -o "$PROG_WIN\\none.html"
expect_exit 0x00000001
echo "ok"
