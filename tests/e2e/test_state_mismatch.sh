#!/usr/bin/env bash
# A reboot test whose boot count does not match the restarts it asked for (an
# extra, unplanned boot): the saved state is read from the native registry
# view by this new process, the test is cleaned up and ends with -1.
. "$(dirname "$0")/lib.sh"

cleanup() { reg64 delete "$STATE_KEY" /f >/dev/null || true; }
trap cleanup EXIT
place_standin TaskScheduler.exe
saved_log="$PROG_UNIX/Vireo_20140629_120000.log"
printf '[12:00:00.log] first run\r\n' >"$saved_log"

for value in RebootEnabled:1 UseShutdown:1 CheckDeviceEnabled:0 RescanEnabled:0 \
  CheckDeviceFailContinue:0 Cycle:3 TestCount:1 NonSleepTime:60 DelayTime:30 Factory:0 \
  RebootCount:2; do
  reg64 add "$STATE_KEY" /v "${value%%:*}" /t REG_DWORD /d "${value#*:}" /f >/dev/null
done
reg64 add "$STATE_KEY" /v LogFileName /t REG_SZ /d "$PROG_WIN\\Vireo_20140629_120000.log" /f >/dev/null

run_vireo
expect_exit 0xFFFFFFFF
expected=$(printf '%s\n\n%b' "LogFileName: $PROG_WIN\\Vireo_20140629_120000.log" \
'VESK Aging Tool for Halden-T platform.\nVersion: 1.5.15\nRelease Date: 2014-06-30\n\n'\
'\nRebootEnabled: 1\nCheckDeviceEnabled: 0\nRescanEnabled: 0\nCheckDeviceFailContinue: 0\n'\
'Cycle: 3\nTestCount: 1\nNonSleepTime: 60\nUseShutdown: 1\nDelayTime: 30\nRebootCount: 2\n'\
'Test count and reboot count mismacth, maybe the system reboots abnormally\n'\
'RestoreBootToScreen\nNo need to restorePress Enter to exit.')
[ "$OUT" = "$expected" ] ||
  fail "console differs:"$'\n'"$(diff <(printf '%s\n' "$expected") <(printf '%s\n' "$OUT"))"

! reg_key_exists "$STATE_KEY" 64 || fail "the state key is still there"
grep -qE '^TaskScheduler\.exe\|C:\\vireo-e2e\\test_state_mismatch\\?\|/remove$' \
  <(tr -d '\r' <"$PROG_UNIX/standin_calls.txt") || fail "the logon task was not removed"
# The saved log goes on, and is closed before the clean-up.
tail -n 1 "$saved_log" | grep -qF '] Test count and reboot count mismacth' ||
  fail "the mismatch is not the log's last line:"$'\n'"$(cat "$saved_log")"
echo "ok"
