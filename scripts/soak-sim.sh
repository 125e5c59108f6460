#!/usr/bin/env bash
# A soak of the simulated machine: connected-standby runs of 1,000 and of
# 100,000 cycles (or the counts given) with the device check on, 300 devices
# and every standby reaching S0i3, in the optimized build. For each run it
# prints the wall time and the peak memory (/usr/bin/time -v); a long run
# should need no more memory than a short one.
#   scripts/soak-sim.sh [CYCLES ...]     default: 1000 100000
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build/sim-release
"$root/scripts/setup.sh" native
if [ ! -x /usr/bin/time ]; then
  if [ "$(id -u)" -ne 0 ]; then sudo=sudo; else sudo=; fi
  $sudo apt-get update -q </dev/null
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends time </dev/null
fi
[ -f "$build/build.ninja" ] || (cd "$root" && cmake --preset sim-release >/dev/null)
(cd "$root" && cmake --build --preset sim-release >/dev/null)

counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(1000 100000)
work=$(mktemp -d "${TMPDIR:-/tmp}/vireo-soak-XXXXXX")

# The machine as a lab would set it up for a long connected-standby soak.
stock_machine() {
  local dir=$1
  mkdir -p "$dir"
  echo reached >"$dir/standby_plan.txt"
  for ((i = 0; i < 300; i++)); do
    printf '[device]\nclass=%s\ndescription=Soak device %d\nhardware_id=PCI\\VEN_8086&DEV_%04X&SUBSYS_0001\ninstance_id=PCI\\VEN_8086&DEV_%04X\\%d\n' \
      "$([ $((i % 2)) -eq 0 ] && echo USB || echo System)" "$i" "$i" "$i" "$i"
  done >"$dir/devices.txt"
}

failed=0
printf '%10s  %10s  %14s  %s\n' cycles "wall (s)" "peak RSS (KB)" "device checks OK"
for count in "${counts[@]}"; do
  dir=$work/machine-$count
  stock_machine "$dir"
  VIREO_SIM_DIR=$dir /usr/bin/time -v -o "$work/time-$count" \
    "$build/vireo-sim-run" /cs /skip -c "$count" -p 60 -n 90 >"$work/out-$count" 2>&1 || true
  wall=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$work/time-$count")
  seconds=$(echo "$wall" | awk -F: '{ s = 0; for (i = 1; i <= NF; i++) s = s * 60 + $i; print s }')
  peak=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/time-$count")
  # Every cycle must have checked the devices and found them all, or the
  # figures are of some other run.
  checked=$(cat "$dir"/drive/c/Vireo/Vireo_*.log 2>/dev/null | grep -c 'Check device list OK!' || true)
  printf '%10s  %10s  %14s  %s\n' "$count" "$seconds" "$peak" "$checked"
  if [ "$checked" -lt "$count" ]; then
    echo "fewer device checks than cycles: see $work/out-$count and $dir" >&2
    failed=1
  fi
  [ "$failed" -eq 1 ] || rm -rf "$dir"
done
[ "$failed" -eq 1 ] || rm -rf "$work"
exit "$failed"
