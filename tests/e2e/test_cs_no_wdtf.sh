#!/usr/bin/env bash
# Without WDTF and without its package the installation is tried, fails, and
# the connected-standby test is skipped; the run still ends normally.
. "$(dirname "$0")/lib.sh"

reg64 delete 'HKLM\SOFTWARE\Microsoft\WDTF' /f >/dev/null || true
place_standin pwrtestx64.exe

run_vireo /cs /np /skip /nochk -c 2 -p 1 -n 0
expect_exit 0x00000000
expect_out "Checking if WDTF installed..."
expect_out "Installing WDTF..."
expect_out "Install WDTF faliled"
if grep -qF "Checking if WDTF registered..." <<<"$OUT"; then fail "registration checked without WDTF"; fi
if grep -qF "Entering Connected standby" <<<"$OUT"; then fail "the test ran:"$'\n'"$OUT"; fi
[ ! -s "$PROG_UNIX/standin_calls.txt" ] || fail "pwrtest started: $(cat "$PROG_UNIX/standin_calls.txt")"
echo "ok"
