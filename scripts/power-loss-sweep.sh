#!/bin/sh
# Cuts the power at every write of a reboot, an S5, a connected-standby test
# and a reboot test followed by an S5 test on the simulated machine and
# prints the table of how each start's cuts ended (the unit test samples
# every 14th cut). Usage:
#   scripts/power-loss-sweep.sh [build directory, default build/native]
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/native}
[ -x "$build/tests/vireo_tests" ] || cmake --build "$build" --target vireo_tests
machine=$(mktemp -d)
trap 'rm -rf "$machine"' EXIT
VIREO_SIM_DIR=$machine VIREO_SWEEP_EVERY=1 VIREO_SWEEP_TABLE=1 \
  "$build/tests/vireo_tests" --gtest_filter='PowerLossSweepTest.*' --gtest_brief=1
