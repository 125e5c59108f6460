#!/usr/bin/env bash
# A start with arguments makes a new time-stamped log beside the program:
# text mode (CR LF) and every line behind "[hh:mm:ss.log] ".
. "$(dirname "$0")/lib.sh"

run_vireo /nochk
log=$(the_log)
name=$(basename "$log")
[[ $name =~ ^Vireo_[0-9]{8}_[0-9]{6}\.log$ ]] || fail "log name $name"

# Every line ends in CR LF and the banner is there, stamped.
[ "$(grep -c $'\r$' "$log")" -eq "$(wc -l <"$log")" ] || fail "a line without CR LF in $name"
grep -qE $'^\\[[0-9]{2}:[0-9]{2}:[0-9]{2}\\.log\\] VESK Aging Tool for Halden-T platform\\.\r$' "$log" ||
  fail "banner line missing or unstamped:"$'\n'"$(cat -A "$log")"
grep -qF $'] Version: 1.5.15\r' "$log" || fail "version line"
expect_out "VESK Aging Tool for Halden-T platform."
# The console shows no time stamps.
if grep -qF '.log]' <<<"$OUT"; then fail "time stamp on the console"; fi
echo "ok"
