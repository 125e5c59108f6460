#!/usr/bin/env bash
# Runs Vireo on the simulated machine, building it first when needed, then
# writes the run's report. The machine lives in $VIREO_SIM_DIR (default:
# ./vireo-sim); its C: drive, with the program directory C:\Vireo and the
# logs, is $VIREO_SIM_DIR/drive/c, and the report is $VIREO_SIM_DIR/report.html.
#
# A reboot or S5 test goes on across its restarts: whenever the machine goes
# down, the simulator boots it again, VireoCheck counts the boot and Vireo
# starts without arguments, as the logon task would start it, until the test
# ends. Options of the simulator's runner may come first, ended by "--":
#   --max-boots N  --extra-boot K  --missed-count K  --power-loss START:WRITES
# for example: scripts/run-sim.sh --extra-boot 2 -- /r -c 3
#
# The build is optimized and without sanitizers (build/sim-release), so that
# long plans run at the simulator's speed; the tests keep their own build.
# The exit code is the run's, whatever becomes of the report.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build/sim-release
"$root/scripts/setup.sh" native
# Once configured, the build itself configures again when a CMake file changes.
[ -f "$build/build.ninja" ] || (cd "$root" && cmake --preset sim-release >/dev/null)
(cd "$root" && cmake --build --preset sim-release >/dev/null)
export VIREO_SIM_DIR=${VIREO_SIM_DIR:-$PWD/vireo-sim}

status=0
"$build/vireo-sim-run" "$@" || status=$?

report=$VIREO_SIM_DIR/report.html
if "$build/vireo-report" "$VIREO_SIM_DIR/drive/c/Vireo" -o "$report" >/dev/null; then
  # The run's last line may lack its line end.
  printf '\nReport: %s\n' "$report"
fi
exit "$status"
