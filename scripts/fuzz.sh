#!/usr/bin/env bash
# Builds the libFuzzer targets (the fuzz preset: clang, ASan, UBSan) and runs
# each over its seed corpus for SECONDS (default 5). Exit 1 when any target
# finds a crash, a leak, undefined behaviour or a hang; the input is then in
# build/fuzz/artifacts/.
#
#     scripts/fuzz.sh [SECONDS]
#
# New inputs a run finds go to build/fuzz/corpus/<target>, never into the
# checked-in seeds (fuzz/corpus/<target>).
set -euo pipefail
seconds=${1:-5}
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

# The native build's tools first (cmake, ninja, GoogleTest, the report's
# chart library), then clang and libFuzzer for the default clang (Debian 12:
# clang 14, whose libFuzzer is in libclang-rt-14-dev).
scripts/setup.sh native
have_cmd() { command -v "$1" >/dev/null 2>&1; }
have_libfuzzer() {
  have_cmd clang && [ -f "$(clang -print-resource-dir)/lib/linux/libclang_rt.fuzzer-x86_64.a" ]
}
if ! have_cmd clang++ || ! have_libfuzzer; then
  sudo=
  [ "$(id -u)" -ne 0 ] && sudo=sudo
  $sudo apt-get update -q </dev/null
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends clang \
    </dev/null
  major=$(clang --version | sed -n 's/.*clang version \([0-9]*\).*/\1/p' | head -n 1)
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends \
    "libclang-rt-${major}-dev" </dev/null
fi

cmake --preset fuzz
cmake --build --preset fuzz

build=build/fuzz
mkdir -p "$build/artifacts"
failed=()
for seeds in fuzz/corpus/*/; do
  target=$(basename "$seeds")
  work="$build/corpus/$target"
  mkdir -p "$work"
  echo "== ${target}_fuzzer: ${seconds}s"
  if ! "$build/fuzz/${target}_fuzzer" -max_total_time="$seconds" -timeout=10 \
      -artifact_prefix="$build/artifacts/${target}-" -print_final_stats=1 \
      "$work" "$seeds" 2>"$build/${target}.log"; then
    tail -n 40 "$build/${target}.log"
    failed+=("$target")
  fi
  grep -E '^#[0-9]+[[:space:]]+DONE' "$build/${target}.log" || true
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: failed: ${failed[*]} (inputs in $build/artifacts/)"
  exit 1
fi
echo "fuzz: every target ran ${seconds}s without a finding"
