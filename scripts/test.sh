#!/usr/bin/env bash
# Installs what is missing, builds both builds and runs every test: the
# native units against the simulated machine, the fuzz targets briefly, then
# the Windows programs under Wine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
scripts/setup.sh all
cmake --preset native
cmake --build --preset native
ctest --preset native
# Every outside input, fuzzed briefly over its checked-in corpus.
scripts/fuzz.sh 5
cmake --preset win32
cmake --build --preset win32
ctest --preset win32
