#!/usr/bin/env bash
# Started without arguments after the last restart of a reboot test: the test
# saved in the native registry view is resumed (no new echo, the saved log
# goes on), completes, and leaves neither key nor logon task behind. The same
# state in the 32-bit view alone is no test at all.
. "$(dirname "$0")/lib.sh"

cleanup() {
  reg64 delete "$STATE_KEY" /f >/dev/null || true
  reg32 delete "$STATE_KEY" /f >/dev/null || true
}
trap cleanup EXIT
place_standin TaskScheduler.exe
saved_log="$PROG_UNIX/Vireo_20140629_120000.log"
printf '[12:00:00.log] first run\r\n' >"$saved_log"

save_state() {  # reg64 or reg32
  for value in RebootEnabled:1 UseShutdown:1 CheckDeviceEnabled:0 RescanEnabled:0 \
    CheckDeviceFailContinue:0 Cycle:2 TestCount:2 NonSleepTime:60 DelayTime:30 Factory:0 \
    RebootCount:2; do
    "$1" add "$STATE_KEY" /v "${value%%:*}" /t REG_DWORD /d "${value#*:}" /f >/dev/null
  done
  "$1" add "$STATE_KEY" /v LogFileName /t REG_SZ /d "$PROG_WIN\\Vireo_20140629_120000.log" \
    /f >/dev/null
}

save_state reg32
run_vireo
expect_exit 0x00000001
expect_out "Usage: Vireo.exe /scenario [-scenario_options]"
! grep -qF 'RebootEnabled' <<<"$OUT" || fail "the 32-bit view's state was read"
cleanup
rm -f "$PROG_UNIX/standin_calls.txt"
rm -f $(ls "$PROG_UNIX"/Vireo_*.log | grep -v 20140629_120000)

save_state reg64
run_vireo
expect_exit 0x00000000
expect_out "RebootCount: 2"
expect_out "FactoryMode: 0"
expect_out "Reboot test complete. Press Enter to exit."
! grep -qF 'Reboot test: Enabled' <<<"$OUT" || fail "a resumed start echoed a new configuration"
! reg_key_exists "$STATE_KEY" 64 || fail "the finished test's key is still there"
grep -qE '^TaskScheduler\.exe\|C:\\vireo-e2e\\test_state_resume\\?\|/remove$' \
  <(tr -d '\r' <"$PROG_UNIX/standin_calls.txt") || fail "the logon task was not removed"
[ "$(ls "$PROG_UNIX"/Vireo_*.log | wc -l)" -eq 1 ] || fail "a new log was made"
grep -qxF $'Reboot test complete. Press Enter to exit.\r' "$saved_log" ||
  fail "the saved log did not go on:"$'\n'"$(cat "$saved_log")"
echo "ok"
