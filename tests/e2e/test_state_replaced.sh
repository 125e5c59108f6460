#!/usr/bin/env bash
# A saved test (written in the native registry view) and a new test on the
# command line: the saved test is read, then its key and its logon task are
# removed, and the new test starts from scratch.
. "$(dirname "$0")/lib.sh"

cleanup() { reg64 delete "$STATE_KEY" /f >/dev/null || true; }
trap cleanup EXIT
place_standin TaskScheduler.exe

for value in RebootEnabled:1 UseShutdown:1 CheckDeviceEnabled:1 RescanEnabled:0 \
  CheckDeviceFailContinue:0 Cycle:3 TestCount:1 NonSleepTime:60 DelayTime:30 Factory:0 \
  RebootCount:1; do
  reg64 add "$STATE_KEY" /v "${value%%:*}" /t REG_DWORD /d "${value#*:}" /f >/dev/null
done
reg_key_exists "$STATE_KEY" 64 || fail "could not prepare the state key"

# /batton names a test that runs no scenario, so nothing restarts the machine.
run_vireo /batton /nochk
expect_exit 0x00000000
expect_out "RebootEnabled: 1"
expect_out "RebootCount: 1"
! reg_key_exists "$STATE_KEY" 64 || fail "the saved test's key is still there"
! reg_key_exists "$STATE_KEY" 32 || fail "a key appeared in the 32-bit view"
calls=$(tr -d '\r' <"$PROG_UNIX/standin_calls.txt")
[ "$(grep -c . <<<"$calls")" -eq 1 ] || fail "expected one outside call, got:"$'\n'"$calls"
grep -qE '^TaskScheduler\.exe\|C:\\vireo-e2e\\test_state_replaced\\?\|/remove$' <<<"$calls" ||
  fail "the logon task was not removed: $calls"
echo "ok"
