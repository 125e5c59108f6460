#!/usr/bin/env bash
# DevFilter.conf in the current directory drops every device whose
# description holds one of its lines, written in upper case, from the lists.
. "$(dirname "$0")/lib.sh"

ORI="$PROG_UNIX/OriList.txt"
names() { sed -n 's/^DevName: //p' "$ORI" | tr -d '\r'; }

run_vireo /list
before=$(names)
[ -n "$before" ] || fail "Wine listed no device:"$'\n'"$(cat "$ORI")"
filter=$(head -n 1 <<<"$before" | tr '[:lower:]' '[:upper:]')
matching=$(tr '[:lower:]' '[:upper:]' <<<"$before" | grep -cF -- "$filter")

printf '%s\r\n' "$filter" >"$PROG_UNIX/DevFilter.conf"
run_vireo /list
after=$(names)
if tr '[:lower:]' '[:upper:]' <<<"$after" | grep -qF -- "$filter"; then
  fail "'$filter' is still listed:"$'\n'"$after"
fi
[ "$(grep -c . <<<"$before")" -eq $(($(grep -c . <<<"$after") + matching)) ] ||
  fail "other devices went too:"$'\n'"before:"$'\n'"$before"$'\n'"after:"$'\n'"$after"

# The check list is taken with the same filter.
run_vireo /chk
expect_exit 0x00000000
expect_out "Check device list OK!"
echo "ok"
