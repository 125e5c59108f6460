#!/usr/bin/env bash
# No test named and none saved: the banner and the usage text, word for word,
# then the clean-up of an earlier test's leftovers, and exit code 1.
. "$(dirname "$0")/lib.sh"

place_standin TaskScheduler.exe
reg64 delete "$STATE_KEY" /f >/dev/null || true

run_vireo
expect_exit 0x00000001
# The usage text is the file the unit tests compare with too; the x keeps
# its last line end through the command substitution.
usage=$(cat "$(dirname "$0")/../app/usage.txt"; printf x)
usage=${usage%x}
expected="$(printf '%b' 'VESK Aging Tool for Halden-T platform.\nVersion: 1.5.15\nRelease Date: 2014-06-30\n\n')"$'\n\n'"${usage}RestoreBootToScreen"$'\n'"No need to restore"
[ "$OUT" = "$expected" ] ||
  fail "console differs from the usage text:"$'\n'"$(diff <(printf '%s\n' "$expected") <(printf '%s\n' "$OUT"))"

grep -qE '^TaskScheduler\.exe\|C:\\vireo-e2e\\test_usage\\?\|/remove$' <(tr -d '\r' <"$PROG_UNIX/standin_calls.txt") ||
  fail "TaskScheduler.exe /remove not run in the program directory: $(cat "$PROG_UNIX/standin_calls.txt")"
[ "$(wc -l <"$PROG_UNIX/standin_calls.txt")" -eq 1 ] || fail "more than one outside call"
log=$(the_log)
grep -qF $'] \tVireo.exe /s5 /nochk -c 3 -d 60 -p 60 -n 90\r' "$log" || fail "usage text not logged"
echo "ok"
