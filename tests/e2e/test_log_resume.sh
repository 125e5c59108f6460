#!/usr/bin/env bash
# A start without arguments appends to the log named by "LogFileName" in the
# state key, in the native (64-bit) registry view, leaving one bracket-only
# line; the same value in the 32-bit view is not looked at.
. "$(dirname "$0")/lib.sh"

old_log="$PROG_UNIX/Vireo_20140629_120000.log"
printf '[12:00:00.log] earlier run\r\n' >"$old_log"
cleanup() { reg64 delete "$STATE_KEY" /f >/dev/null || true; reg32 delete "$STATE_KEY" /f >/dev/null || true; }
trap cleanup EXIT

# Only the 32-bit view has it: a fresh log is made.
reg32 add "$STATE_KEY" /v LogFileName /t REG_SZ /d "$PROG_WIN\\Vireo_20140629_120000.log" /f >/dev/null
reg_key_exists "$STATE_KEY" 32 || fail "could not prepare the 32-bit view"
run_vireo
reg32 delete "$STATE_KEY" /f >/dev/null || true  # the run may have removed it
[ "$(ls "$PROG_UNIX"/Vireo_*.log | wc -l)" -eq 2 ] || fail "the 32-bit view's name was used"
rm -f $(ls "$PROG_UNIX"/Vireo_*.log | grep -v 20140629_120000)

reg64 add "$STATE_KEY" /v LogFileName /t REG_SZ /d "$PROG_WIN\\Vireo_20140629_120000.log" /f >/dev/null
run_vireo
expect_out "LogFileName: $PROG_WIN\\Vireo_20140629_120000.log"
[ "$(ls "$PROG_UNIX"/Vireo_*.log | wc -l)" -eq 1 ] || fail "a new log was made"
head -n 1 "$old_log" | grep -qF 'earlier run' || fail "old content lost"
sed -n 2p "$old_log" | grep -qE $'^\\[[0-9]{2}:[0-9]{2}:[0-9]{2}\\.log\\] \r$' ||
  fail "no bracket-only line after the old content:"$'\n'"$(cat -A "$old_log")"
sed -n 3p "$old_log" | grep -qF 'VESK Aging Tool for Halden-T platform.' || fail "banner not appended"
echo "ok"
