#!/usr/bin/env bash
# Installs what the report program needs on a Debian 12 machine, only when it
# is missing: Node.js and npm to fetch the pinned chart library (npm ci, from
# package-lock.json), and Chromium for the test that opens the page (left out
# with "nobrowser").
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

have_cmd() { command -v "$1" >/dev/null 2>&1; }
need=()
[ "${1:-}" = nobrowser ] || have_cmd chromium || need+=(chromium)
have_cmd node || need+=(nodejs)
have_cmd npm || need+=(npm)

if [ ${#need[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then sudo=sudo; else sudo=; fi
  echo "Installing: ${need[*]}"
  $sudo apt-get update -q </dev/null
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${need[@]}" \
    </dev/null
fi

# The lock file decides the chart library's version; install again when it
# changed since the last install.
installed=$root/node_modules/uplot/package.json
if [ ! -f "$installed" ] || [ "$root/package-lock.json" -nt "$installed" ]; then
  (cd "$root" && npm ci --no-audit --no-fund </dev/null)
  touch "$installed"
fi
