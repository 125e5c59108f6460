#!/usr/bin/env bash
# /list takes the reference list from the devices Wine enumerates, /chk
# compares a new list with it; a device missing since the reference list was
# taken fails the check.
. "$(dirname "$0")/lib.sh"

ORI="$PROG_UNIX/OriList.txt"
CHK="$PROG_UNIX/ChkList.txt"

run_vireo /list
[ -f "$ORI" ] || fail "no OriList.txt; console was:"$'\n'"$OUT"
if grep -qF $'State: ERROR\r' "$ORI"; then
  expect_exit 0x80000002
  expect_out "Following device(s) abnormal:"
else
  expect_exit 0x00000000
  expect_out "No abnormal device(s)"
fi
expect_out "Create OriList.txt"

# Text mode, the three header lines, then records of kept devices only.
[ "$(grep -c $'\r$' "$ORI")" -eq "$(wc -l <"$ORI")" ] || fail "a line without CR LF"
[ "$(sed -n 1p "$ORI")" = $'Device category to generate: \r' ] || fail "first header line"
sed -n 2p "$ORI" | grep -qE $'^Generated in [0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}\r$' ||
  fail "second header line: $(sed -n 2p "$ORI" | cat -A)"
[ "$(sed -n 3p "$ORI")" = $'\r' ] || fail "third header line"
grep -q '^DevName: ' "$ORI" || fail "Wine's devices are missing:"$'\n'"$(cat "$ORI")"
if sed -n '4,$p' "$ORI" | grep -vqE '^(Class|DevName|HWID|State): '; then
  fail "a line that is no record line:"$'\n'"$(cat -A "$ORI")"
fi
while IFS= read -r id; do
  [[ $id == *VEN*DEV* || $id == *DEV*VEN* || $id == *VID*PID* || $id == *PID*VID* ]] ||
    fail "a device without bus ids was kept: $id"
done < <(sed -n 's/^HWID: //p' "$ORI" | tr -d '\r')

run_vireo /chk
expect_exit 0x00000000
expect_out "Checking device lists."
expect_out "Check device list OK!"
[ -f "$CHK" ] || fail "no ChkList.txt"

# A device that was there when the reference list was taken and is gone now.
printf 'Class: USB\r\nDevName: Gone Camera\r\nHWID: USB\\VID_8087&PID_07DA\r\nState: OK\r\n' >>"$ORI"
run_vireo /chk
expect_exit 0x80000003
expect_out "Device list has been changed!"
expect_out "Device lost list:"
expect_out "DevName: Gone Camera"
expect_out "Compare device lists failed."
echo "ok"
