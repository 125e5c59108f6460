#!/bin/bash
# The throw-away Wine prefix of one build's tests (WINEPREFIX, from the test's
# environment). "setup" makes it anew, "cleanup" stops its server.
set -euo pipefail

: "${WINEPREFIX:?WINEPREFIX must name the prefix}"
# The prefix is deleted wholesale: refuse anything that is not one of ours.
case "$WINEPREFIX" in
  */wineprefix) ;;
  *) echo "refusing to touch $WINEPREFIX: not a .../wineprefix folder" >&2; exit 2 ;;
esac

case "${1:-}" in
  setup)
    # A server left running by an earlier run would keep the old registry.
    wineserver -k 2>/dev/null || true
    rm -rf "$WINEPREFIX"
    wineboot --init </dev/null
    # Wait until wineboot's processes have ended and the registry is on disk.
    wineserver -w
    test -f "$WINEPREFIX/system.reg"
    ;;
  cleanup)
    wineserver -k 2>/dev/null || true
    ;;
  *)
    echo "usage: $0 setup|cleanup" >&2
    exit 2
    ;;
esac
