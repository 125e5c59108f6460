#!/usr/bin/env bash
# /s4 /api /skip on Wine: the hibernation goes through the power API with a
# resume timer. Wine does not hibernate (its SetSuspendState returns at
# once), so the real timer is what the cycle waits for after "resuming".
. "$(dirname "$0")/lib.sh"

run_vireo /s4 /api /skip /nochk -c 2 -p 1 -n 1
expect_exit 0x00000000
story=$(grep -E "S4|ZRK|Waiting|Timer|failed" <<<"$OUT" |
        sed -E 's/^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}\t/<date> /')
expected="S4 test: Enabled
Initial ZRK ACPI device fail.
<date> Entering S4, Count = 1
Waiting for 1 seconds...
Timer was signaled.
<date> Exiting S4
<date> Entering S4, Count = 2
Waiting for 1 seconds...
Timer was signaled.
<date> Exiting S4
S4 test complete."
[ "$story" = "$expected" ] || fail "the S4 story was:"$'\n'"$story"$'\n'"console:"$'\n'"$OUT"
grep -qF "] Timer was signaled." "$(the_log)" || fail "the log lacks the timer"
echo "ok"
