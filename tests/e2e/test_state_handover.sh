#!/usr/bin/env bash
# A reboot test followed by an S5 test, across their restarts with the real
# programs (shutdown.exe and TaskScheduler.exe are recording stand-ins; the
# test runs VireoCheck.exe for each boot and Vireo.exe for each logon). When
# the reboot test is complete, the S5 test takes its saved state over in the
# registry: the same key, the kind changed (no RebootEnabled), the counts
# those of the S5 test's first restart, so that VireoCheck's count of the
# next boot, whatever caused it, matches the S5 test's.
. "$(dirname "$0")/lib.sh"

play_restarts

boot_and_logon() {
  run_program "$PROG_WIN\\VireoCheck.exe"
  expect_exit 0x00000000
  [ "$(state_dword RebootCount)" -eq 1 ] ||
    fail "the boot was counted as $(state_dword RebootCount)"
  run_vireo
  expect_exit 0x00000000
}

run_vireo /r /s5 -c 1 /nochk /skip
expect_exit 0x00000000
[ "$(state_dword RebootEnabled)" -eq 1 ] || fail "the reboot test was not saved"

boot_and_logon
expect_out "Reboot test complete."
expect_out $'\tTrying to shutdown..., Count = 1'
! reg64 query "$STATE_KEY" /v RebootEnabled >/dev/null 2>&1 ||
  fail "the S5 test's key still names the reboot test"
[ "$(state_dword S5Enabled)" -eq 1 ] && [ "$(state_dword TestCount)" -eq 1 ] &&
  [ "$(state_dword RebootCount)" -eq 0 ] ||
  fail "not the S5 test's first restart:"$'\n'"$(reg64 query "$STATE_KEY")"

boot_and_logon
expect_out "S5 test complete. Press Enter to exit."
! reg_key_exists "$STATE_KEY" 64 || fail "the finished test's key is still there"
[ "$(tr -d '\r' <"$SHUTDOWN_CALLS" | sed -n 's/^shutdown.exe|[^|]*|//p')" = \
  $'/r /t 1\n/s /hybrid /f /t 0' ] || fail "shutdown.exe was started with: $(cat "$SHUTDOWN_CALLS")"
results=$(the_log)
results=${results%.log}.csv
[ "$(grep -cE '^[^,]*,(reboot|s5),1,1,.*,pass,' "$results")" -eq 2 ] ||
  fail "not one passing row of each test:"$'\n'"$(cat "$results")"
echo "ok"
