#!/usr/bin/env bash
# A run that died with its machine: its record has no end, its Vireo is gone,
# and Windows left a kernel dump after its cycle began. The next start, even
# one that only prints the usage, closes it once: a failed row with the
# bugcheck, a line in its own log, the record's end and a console line. Wine
# has no System log, so the cause comes from the dump alone, a 20 GB
# MEMORY.DMP of which only the header is read. A torn record
# is said, never trusted; an ended one is left alone.
. "$(dirname "$0")/lib.sh"

place_standin TaskScheduler.exe
reg64 delete "$STATE_KEY" /f >/dev/null || true

DUMP="$WINEPREFIX/drive_c/windows/MEMORY.DMP"
trap 'rm -f "$DUMP"' EXIT

crlf 'VireoRun 1' 'machine=TAB-01' 'scenarios=cs' 'cycles_planned=10' \
  'started=2020-01-01T00:00:00' 'log=Vireo_20200101_000000.log' 'pid=4294967290' \
  'scenario=cs' 'cycle=4' 'phase=in standby' 'phase_since=2020-01-01T00:10:00' \
  >"$PROG_UNIX/Vireo_20200101_000000.run"
crlf '[00:10:00.log] 2020-01-01 00:10:00	Entering Connected standby, Count = 4' \
  >"$PROG_UNIX/Vireo_20200101_000000.log"
crlf 'VireoRun 1' 'machine=TAB-01' 'cycle=' >"$PROG_UNIX/Vireo_20200102_000000.run"
crlf 'VireoRun 1' 'machine=TAB-01' 'pid=4294967290' 'scenario=s4' 'cycle=2' \
  'phase_since=2020-01-03T00:00:00' 'end=completed' >"$PROG_UNIX/Vireo_20200103_000000.run"
ended_before=$(cat "$PROG_UNIX/Vireo_20200103_000000.run")

plant_kernel_dump "$DUMP"
# A full dump is as large as the machine's memory: only its header is read.
truncate -s 20G "$DUMP"

run_vireo
expect_exit 0x00000001
expect_out "Vireo: run Vireo_20200101_000000 interrupted: bugcheck 0x0000009F at cycle 4 of cs, in standby, died "
expect_out "Vireo: run Vireo_20200102_000000: record damaged"
grep -q "Vireo_20200103" <<<"$OUT" && fail "an ended run was judged again: $OUT"

results="$PROG_UNIX/Vireo_20200101_000000.csv"
[ -f "$results" ] || fail "no results file for the dead run"
row=$(tr -d '\r' <"$results" | grep ',cs,4,10,2020-01-01T00:10:00,') || fail "no row for cycle 4: $(cat "$results")"
grep -qF ',fail,bugcheck 0x0000009F,' <<<"$row" || fail "row lacks the bugcheck: $row"
grep -qF ',in standby,"parameters 0x3,0xFFFFE0001C2A5060,0xFFFFF8000403D518,0xFFFFE0001C2A7010; died ' <<<"$row" ||
  fail "row lacks the phase and parameters: $row"
grep -qF 'Run interrupted: bugcheck 0x0000009F at cycle 4 of cs, in standby' \
  "$PROG_UNIX/Vireo_20200101_000000.log" || fail "the run's log does not say it"
record=$(tr -d '\r' <"$PROG_UNIX/Vireo_20200101_000000.run")
grep -qx 'end=interrupted' <<<"$record" || fail "record not ended: $record"
grep -qx 'end_detail=bugcheck 0x0000009F' <<<"$record" || fail "record's end lacks the cause: $record"
grep -qx 'bugcheck_parameters=0x3,0xFFFFE0001C2A5060,0xFFFFF8000403D518,0xFFFFE0001C2A7010' <<<"$record" ||
  fail "record lacks the parameters: $record"
[ "$(cat "$PROG_UNIX/Vireo_20200103_000000.run")" = "$ended_before" ] || fail "an ended record changed"

# The next start finds it closed.
rows_before=$(wc -l <"$results")
run_vireo
grep -q "Vireo_20200101_000000 interrupted" <<<"$OUT" && fail "a closed run was closed again"
[ "$(wc -l <"$results")" -eq "$rows_before" ] || fail "a second row for the closed run"
echo "ok"
