#!/usr/bin/env bash
# Without a reference list there is nothing to check against: /chk fails
# and takes no check list.
. "$(dirname "$0")/lib.sh"

run_vireo /chk
expect_exit 0x80000003
expect_out "Checking device lists."
expect_out "Can't find OriList.txt"
[ ! -e "$PROG_UNIX/ChkList.txt" ] || fail "ChkList.txt was written"
echo "ok"
