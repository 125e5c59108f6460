#!/usr/bin/env bash
# LaunchAndWait waits for the program to end, in the given working
# directory, and returns 0 at once for a program that is not there.
. "$(dirname "$0")/lib.sh"

cp "$VIREO_BIN/launch_probe.exe" "$PROG_UNIX/"
place_standin slowtool.exe
printf 'sleep 2000\nwrite %s\\done.txt\n' "$PROG_WIN" >"$PROG_UNIX/slowtool.exe.action"

start=$(date +%s)
run_program "$PROG_WIN\\launch_probe.exe" "$PROG_WIN\\" slowtool.exe "rescan now" 0
expect_out "result=1"
[ -f "$PROG_UNIX/done.txt" ] || fail "returned before the program had ended"
[ $(($(date +%s) - start)) -ge 2 ] || fail "did not wait for the program"
grep -qF "slowtool.exe|$PROG_WIN|rescan now" "$PROG_UNIX/standin_calls.txt" ||
  fail "started wrongly: $(cat "$PROG_UNIX/standin_calls.txt")"

run_program "$PROG_WIN\\launch_probe.exe" "$PROG_WIN\\" missing.exe
expect_out "result=0"
echo "ok"
