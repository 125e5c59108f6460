#!/usr/bin/env bash
# A reboot test across its restarts with the real programs. shutdown.exe and
# TaskScheduler.exe are recording stand-ins, so nothing restarts: Vireo ends
# by itself after its waits, and the test plays the machine's part: it runs
# VireoCheck.exe (the boot) and then Vireo.exe without arguments (the logon
# task) until the test is complete. The state lives in the native registry
# view only, and nothing of the test is left at the end.
. "$(dirname "$0")/lib.sh"

cp "$VIREO_BIN/VireoCheck.exe" "$PROG_UNIX/"
place_standin TaskScheduler.exe

# shutdown.exe is a recording stand-in; the prefix's own is put back.
shutdown_calls="$SHUTDOWN_CALLS"
cleanup() {
  restore_shutdown_exe
  reg64 delete "$STATE_KEY" /f >/dev/null || true
  reg32 delete "$STATE_KEY" /f >/dev/null || true
}
trap cleanup EXIT
place_shutdown_standin
reg64 delete "$STATE_KEY" /f >/dev/null || true

calls() {  # FILE NAME: the parameters of each recorded start of NAME
  tr -d '\r' <"$1" | sed -n "s/^$2|[^|]*|//p"
}

# reboot_test ARG...: a two-cycle reboot test from its command line to its end.
reboot_test() {
  rm -f "$PROG_UNIX"/Vireo_*.log "$PROG_UNIX/standin_calls.txt" "$shutdown_calls"
  run_vireo "$@"
  expect_exit 0x00000000
  local starts=1
  while reg_key_exists "$STATE_KEY" 64; do
    [ "$starts" -le 2 ] || fail "the test goes on after $starts starts"
    ! reg_key_exists "$STATE_KEY" 32 || fail "the state is in the 32-bit view"
    [ "$(state_dword TestCount)" -eq "$starts" ] ||
      fail "TestCount $(state_dword TestCount) after $starts starts"
    run_program "$PROG_WIN\\VireoCheck.exe"
    expect_exit 0x00000000
    [ "$(state_dword RebootCount)" -eq "$starts" ] || fail "the boot was not counted"
    run_vireo
    expect_exit 0x00000000
    starts=$((starts + 1))
  done
  [ "$starts" -eq 3 ] || fail "the test ended after $starts starts:"$'\n'"$OUT"
  expect_out "Reboot test complete. Press Enter to exit."

  [ "$(calls "$shutdown_calls" shutdown.exe)" = $'/r /t 1\n/r /t 1' ] ||
    fail "shutdown.exe was started with: $(calls "$shutdown_calls" shutdown.exe)"
  [ "$(calls "$PROG_UNIX/standin_calls.txt" TaskScheduler.exe)" = \
    "/ADD $PROG_WIN\\Vireo.exe"$'\n/remove' ] ||
    fail "TaskScheduler.exe was started with:" \
      "$(calls "$PROG_UNIX/standin_calls.txt" TaskScheduler.exe)"

  local log
  log=$(the_log)
  # Each resumed start adds a time stamp alone on its line before the banner.
  [ "$(awk '/\] VESK Aging Tool/ && prev ~ /^\[[0-9][0-9]:[0-9][0-9]:[0-9][0-9]\.log\] \r$/ { n++ }
            { prev = $0 } END { print n + 0 }' "$log")" -eq 2 ] ||
    fail "the log was not resumed twice:"$'\n'"$(cat "$log")"
  grep -qF $'\tRebooting..., Count = 1\r' "$log" || fail "no first restart in the log"
  grep -qF $'\tRebooting..., Count = 2\r' "$log" || fail "no second restart in the log"
  ! grep -qF 'Count = 3' "$log" || fail "a third restart was asked for"

  # One row per restart in the results file beside the log, appended by each
  # resumed start under the one header.
  local results=${log%.log}.csv
  [ -f "$results" ] || fail "no results file beside the log"
  [ "$(grep -c '^machine,scenario,cycle,' "$results")" -eq 1 ] || fail "not one header:"$'\n'"$(cat "$results")"
  [ "$(grep -cE '^[^,]*,reboot,[12],2,[0-9T:-]+,[0-9T:-]+,,,[0-9]+,pass,' "$results")" -eq 2 ] ||
    fail "not two passing reboot rows:"$'\n'"$(cat "$results")"
}

reboot_test /r -c 2 /nochk -n 3
reboot_test /r -c 2 -n 4 -d 2
grep -qF 'Check device list OK!' "$(the_log)" || fail "the devices were not checked after a restart"

# The same protocol with the shipped TaskScheduler.exe in place of the
# stand-in. Wine's file security lets the Unix user own and change every
# folder, so /ADD refuses the program folder (test_taskscheduler_security.sh):
# Vireo must then end the test before its first restart, in red, leaving no
# saved state and no task behind, instead of restarting into a test that
# nothing would resume.
cp -f "$VIREO_BIN/TaskScheduler.exe" "$PROG_UNIX/TaskScheduler.exe"
rm -f "$PROG_UNIX"/Vireo_*.log "$PROG_UNIX/standin_calls.txt" "$shutdown_calls"
run_vireo /r -c 1 /nochk -n 3
expect_exit 0xFFFFFFFF
expect_out "TaskScheduler.exe refused to start this program at logon: users other than the administrators can change its folder or files. Run \"TaskScheduler.exe /ADD\" by hand to see which, copy the package into Program Files and start the test from there."
! reg_key_exists "$STATE_KEY" 64 || fail "the state outlived the refused test"
[ ! -s "$shutdown_calls" ] || fail "the machine was restarted: $(cat "$shutdown_calls")"
[ ! -f "$PROG_UNIX/standin_calls.txt" ] || fail "a stand-in ran instead of TaskScheduler.exe"
tasks="$WINEPREFIX/drive_c/windows/system32/tasks"
! ls "$tasks" 2>/dev/null | grep -q '^Vireo' || fail "tasks left behind: $(ls "$tasks")"
echo "ok"
