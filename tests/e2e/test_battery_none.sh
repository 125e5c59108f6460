#!/usr/bin/env bash
# Wine's machine has no battery: the battery class walk finds none, the
# status says so, and the summary of a connected-standby run shows no shares
# rather than dividing by a full-charge capacity of zero.
. "$(dirname "$0")/lib.sh"

# WDTF as its installer leaves it, so that the run goes ahead.
install_wdtf_keys
place_standin pwrtestx64.exe

run_vireo /cs /np /skip /enablebatt /nochk -c 1 -p 1 -n 0
expect_exit 0x00000000
expect_out "No battery present."
if grep -qF "Battery status:" <<<"$OUT"; then fail "a status without a battery:"$'\n'"$OUT"; fi
# The summary ends where the run's last lines name its results file.
summary=$(sed -n '/^Test Duration: /,$p' <<<"$OUT" | sed '/^Results of every cycle: /,$d' | sed '${/^$/d;}')
grep -qE '^Results of every cycle: C:\\vireo-e2e\\test_battery_none\\Vireo_[0-9_]+\.csv$' <<<"$OUT" ||
  fail "the last lines do not name the results file:"$'\n'"$OUT"
[[ "$(head -n 1 <<<"$summary")" =~ ^Test\ Duration:\ 0\ days\ 0\ hours\ 0\ minutes\ [0-9]+\ seconds$ ]] ||
  fail "no duration line:"$'\n'"$OUT"
[ "$(sed 1d <<<"$summary")" = "Power consumption information:
MaxCapacity: 0 mWh
RemainingCapacity befor test: 0 mWh (n/a: no full-charge capacity)
RemainingCapacity after test: 0 mWh (n/a: no full-charge capacity)
Power Consumption Percentage: 0 mWh / 0 mWh (n/a: no full-charge capacity)" ] ||
  fail "the summary was:"$'\n'"$summary"
echo "ok"
