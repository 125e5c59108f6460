#!/usr/bin/env bash
# A reboot test is one run across its restarts: each logon start takes over
# its record, which keeps no end until the test completes, and no start takes
# it for a run that died with its machine. A record without an end whose
# Vireo is gone is one: the first start closes it, once. As in
# test_reboot_protocol.sh, shutdown.exe and TaskScheduler.exe are recording
# stand-ins and the test plays the boot (VireoCheck.exe) and the logon start.
. "$(dirname "$0")/lib.sh"

play_restarts

dead=Vireo_20200101_000000
crlf 'VireoRun 1' 'machine=TAB-01' 'scenarios=reboot' 'cycles_planned=5' \
  'started=2020-01-01T00:00:00' "log=$dead.log" 'pid=4294967290' \
  'scenario=reboot' 'cycle=2' 'phase=restarting' 'phase_since=2020-01-01T00:10:00' \
  >"$PROG_UNIX/$dead.run"
crlf '[00:10:00.log] 2020-01-01 00:10:00	Rebooting..., Count = 2' >"$PROG_UNIX/$dead.log"

record_value() {  # FILE NAME: a line NAME=... of a run record, its value
  tr -d '\r' <"$1" | sed -n "s/^$2=//p"
}

run_vireo /r -c 2 /nochk -n 3
expect_exit 0x00000000
expect_out "Vireo: run $dead interrupted: "
[ "$(record_value "$PROG_UNIX/$dead.run" end)" = interrupted ] ||
  fail "the dead run was not closed: $(cat "$PROG_UNIX/$dead.run")"

runs=("$PROG_UNIX"/Vireo_*.run)
[ ${#runs[@]} -eq 2 ] || fail "expected the dead run's record and one more: ${runs[*]}"
own=${runs[1]}
[ "$own" != "$PROG_UNIX/$dead.run" ] || own=${runs[0]}
started=$(record_value "$own" started)
[ -n "$started" ] || fail "the reboot test's record has no start: $(cat "$own")"

starts=1
while reg_key_exists "$STATE_KEY" 64; do
  [ "$starts" -le 2 ] || fail "the test goes on after $starts starts"
  [ -z "$(record_value "$own" end)" ] ||
    fail "the record ended between restarts: $(cat "$own")"
  pid=$(record_value "$own" pid)
  run_program "$PROG_WIN\\VireoCheck.exe"
  expect_exit 0x00000000
  run_vireo
  expect_exit 0x00000000
  ! grep -qF 'interrupted' <<<"$OUT" || fail "a start took a run for dead:"$'\n'"$OUT"
  [ "$(record_value "$own" started)" = "$started" ] || fail "the run got a new record: $(cat "$own")"
  [ "$(record_value "$own" pid)" != "$pid" ] || fail "the resumed start did not take the record over"
  starts=$((starts + 1))
done
expect_out "Reboot test complete. Press Enter to exit."
[ "$(record_value "$own" end)" = completed ] || fail "the run did not complete: $(cat "$own")"
[ "$(ls "$PROG_UNIX"/Vireo_*.run | wc -l)" -eq 2 ] || fail "more records: $(ls "$PROG_UNIX")"

results=${own%.run}.csv
[ "$(grep -cE ',reboot,[12],2,.*,pass,' "$results")" -eq 2 ] ||
  fail "not two passing reboot rows:"$'\n'"$(cat "$results")"
! grep -qF ',fail,' "$results" || fail "a post-mortem row for a live run:"$'\n'"$(cat "$results")"
[ "$(grep -c ',fail,' "$PROG_UNIX/$dead.csv")" -eq 1 ] ||
  fail "the dead run was not closed once:"$'\n'"$(cat "$PROG_UNIX/$dead.csv")"
echo "ok"
