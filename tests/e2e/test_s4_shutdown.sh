#!/usr/bin/env bash
# /s4 /skip on Wine. Wine has no ACPI control device, so the wake-up check
# fails and /skip goes on without its verdict; each hibernation is asked of
# shutdown.exe (here a stand-in in place of Wine's own), which sets no wake
# source.
. "$(dirname "$0")/lib.sh"

wine_shutdown="$SYSTEM_UNIX/shutdown.exe"
cp "$wine_shutdown" "$PROG_UNIX/shutdown.exe.wine"
restore_shutdown() {
  cp "$PROG_UNIX/shutdown.exe.wine" "$wine_shutdown"
  rm -f "$SYSTEM_UNIX/standin_calls.txt"
}
trap restore_shutdown EXIT
rm -f "$SYSTEM_UNIX/standin_calls.txt"
place_standin shutdown.exe "$SYSTEM_UNIX"

run_vireo /s4 /skip /nochk -c 2 -p 1 -n 1
expect_exit 0x00000000
expect_out "Initial ZRK ACPI device fail."
if grep -qF "System wake up" <<<"$OUT"; then fail "a wake-up verdict under /skip:"$'\n'"$OUT"; fi
story=$(grep -E "S4|ZRK|Hibernate" <<<"$OUT" | sed -E 's/^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}\t/<date> /')
expected="S4 test: Enabled
Initial ZRK ACPI device fail.
<date> Entering S4, Count = 1
Hibernate the local computer.
<date> Exiting S4
<date> Entering S4, Count = 2
Hibernate the local computer.
<date> Exiting S4
S4 test complete."
[ "$story" = "$expected" ] || fail "the S4 story was:"$'\n'"$story"$'\n'"console:"$'\n'"$OUT"
calls=$(tr -d '\r' <"$SYSTEM_UNIX/standin_calls.txt" | cut -d'|' -f1,3)
[ "$calls" = "shutdown.exe|/h
shutdown.exe|/h" ] || fail "shutdown.exe was started as: $calls"
grep -qF "] Hibernate the local computer." "$(the_log)" || fail "the log lacks the hibernation"
echo "ok"
