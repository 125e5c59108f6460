#!/usr/bin/env bash
# ClearLog.bat removes the Vireo_*.log files of its folder and goes on past
# one it cannot delete; the open log of the Vireo that runs it for /clrlog
# survives.
. "$(dirname "$0")/lib.sh"

cp "$VIREO_BIN/package-files/ClearLog.bat" "$PROG_UNIX/"
cleanup() { chmod -R u+w "$PROG_UNIX" 2>/dev/null || true; }
trap cleanup EXIT

# --- on its own, under cmd ---------------------------------------------------
for stamp in 20140101_080000 20140102_080000 20140103_080000 20140104_080000; do
  echo "log $stamp" >"$PROG_UNIX/Vireo_$stamp.log"
done
echo keep >"$PROG_UNIX/other.log"
echo keep >"$PROG_UNIX/Vireo_notes.txt"
# Read-only, so that its delete fails; it sorts between two that must go.
chmod a-w "$PROG_UNIX/Vireo_20140102_080000.log"
run_program cmd /c "$PROG_WIN\\ClearLog.bat"
expect_exit 0x00000000
for gone in 20140101_080000 20140103_080000 20140104_080000; do
  [ ! -e "$PROG_UNIX/Vireo_$gone.log" ] || fail "Vireo_$gone.log was not removed"
done
[ -e "$PROG_UNIX/Vireo_20140102_080000.log" ] || fail "the read-only log was removed"
[ -e "$PROG_UNIX/other.log" ] && [ -e "$PROG_UNIX/Vireo_notes.txt" ] || fail "removed a file that is no Vireo log"

# --- run by Vireo for /clrlog ------------------------------------------------
chmod u+w "$PROG_UNIX/Vireo_20140102_080000.log"
rm -f "$PROG_UNIX"/Vireo_*.log
echo old >"$PROG_UNIX/Vireo_20140101_080000.log"
run_vireo /clrlog /nochk
expect_exit 0x00000000
expect_out "Clear all logs."
[ ! -e "$PROG_UNIX/Vireo_20140101_080000.log" ] || fail "/clrlog left the old log"
log=$(the_log)
grep -qF "Clear all logs." "$log" || fail "the running log lost its lines: $(cat "$log")"
echo "ok"
