#!/usr/bin/env bash
# Runs Vireo on the simulated machine, building it first when needed. The
# machine lives in $VIREO_SIM_DIR (default: ./vireo-sim); its C: drive, with
# the program directory C:\Vireo and the logs, is $VIREO_SIM_DIR/drive/c.
#
# A reboot or S5 test goes on across its restarts: whenever the machine goes
# down, the simulator boots it again, VireoCheck counts the boot and Vireo
# starts without arguments, as the logon task would start it, until the test
# ends. Options of the simulator's runner may come first, ended by "--":
#   --max-boots N  --extra-boot K  --missed-count K  --power-loss START:WRITES
# for example: scripts/run-sim.sh --extra-boot 2 -- /r -c 3
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh" native
cmake --preset native -S "$root" >/dev/null
cmake --build "$root/build/native" --target vireo-sim-run >/dev/null
export VIREO_SIM_DIR=${VIREO_SIM_DIR:-$PWD/vireo-sim}
exec "$root/build/native/vireo-sim-run" "$@"
