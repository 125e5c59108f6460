#!/usr/bin/env bash
# Runs Vireo on the simulated machine, building it first when needed. The
# machine lives in $VIREO_SIM_DIR (default: ./vireo-sim); its C: drive, with
# the program directory C:\Vireo and the logs, is $VIREO_SIM_DIR/drive/c.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh" native
cmake --preset native -S "$root" >/dev/null
cmake --build "$root/build/native" --target vireo >/dev/null
export VIREO_SIM_DIR=${VIREO_SIM_DIR:-$PWD/vireo-sim}
exec "$root/build/native/vireo" "$@"
