# Shared set-up of the end-to-end tests, sourced by each test_*.sh. They run
# the real Windows programs under Wine in the run's throw-away prefix.
#   WINEPREFIX   the prefix made by the wine_prefix fixture
#   VIREO_BIN    the win32 build directory (Vireo.exe, runexit.exe, standin.exe)
set -euo pipefail
: "${WINEPREFIX:?}" "${VIREO_BIN:?}"
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" DISPLAY=

TEST_NAME=$(basename "$0" .sh)
# The program directory of this test, inside the prefix's C: drive.
PROG_UNIX="$WINEPREFIX/drive_c/vireo-e2e/$TEST_NAME"
PROG_WIN="C:\\vireo-e2e\\$TEST_NAME"
SYSTEM_UNIX="$WINEPREFIX/drive_c/windows/syswow64"   # where a 32-bit program finds shutdown.exe
STATE_KEY='HKLM\SOFTWARE\VESK\AgingHalden'

rm -rf "$PROG_UNIX"
mkdir -p "$PROG_UNIX"
cp "$VIREO_BIN/Vireo.exe" "$PROG_UNIX/"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Places the recording stand-in under a tool's name in a directory (default:
# the program directory). Its calls land in standin_calls.txt beside it.
place_standin() {
  local name=$1 dir=${2:-$PROG_UNIX}
  cp "$VIREO_BIN/standin.exe" "$dir/$name"
}

# shutdown.exe in the system folder a 32-bit program sees becomes the
# recording stand-in (its calls land in $SHUTDOWN_CALLS); restore_shutdown_exe,
# from the test's exit trap, puts the prefix's own back.
SHUTDOWN_EXE="$SYSTEM_UNIX/shutdown.exe"
SHUTDOWN_BACKUP="$SYSTEM_UNIX/shutdown.exe.vireo-e2e"
SHUTDOWN_CALLS="$SYSTEM_UNIX/standin_calls.txt"
place_shutdown_standin() {
  [ -f "$SHUTDOWN_EXE" ] && [ ! -f "$SHUTDOWN_BACKUP" ] && mv "$SHUTDOWN_EXE" "$SHUTDOWN_BACKUP"
  place_standin shutdown.exe "$SYSTEM_UNIX"
}
restore_shutdown_exe() {
  if [ -f "$SHUTDOWN_BACKUP" ]; then
    mv -f "$SHUTDOWN_BACKUP" "$SHUTDOWN_EXE"
  else
    rm -f "$SHUTDOWN_EXE"
  fi
  rm -f "$SHUTDOWN_CALLS"
}

# play_restarts: the set-up of a test that plays the machine's part in a
# restart test (a boot is VireoCheck.exe, a logon start Vireo.exe without
# arguments): VireoCheck.exe beside Vireo.exe, TaskScheduler.exe and
# shutdown.exe recording stand-ins, no state key. The exit trap puts the
# prefix's shutdown.exe back and removes the key.
play_restarts() {
  cp "$VIREO_BIN/VireoCheck.exe" "$PROG_UNIX/"
  place_standin TaskScheduler.exe
  trap 'restore_shutdown_exe; reg64 delete "$STATE_KEY" /f >/dev/null || true' EXIT
  place_shutdown_standin
  reg64 delete "$STATE_KEY" /f >/dev/null || true
}

# run_vireo ARG...: runs Vireo.exe in the program directory with no standard
# input and a time limit. Sets OUT (its console text, CR removed) and EXIT
# (the full exit code, e.g. 0x80000003).
run_vireo() {
  run_program "$PROG_WIN\\Vireo.exe" "$@"
}

run_program() {
  local raw
  raw=$(cd "$PROG_UNIX" && timeout 120 wine "$VIREO_BIN/runexit.exe" "$@" </dev/null 2>&1) ||
    fail "timed out or wine failed: $*"
  raw=$(printf '%s' "$raw" | tr -d '\r')
  EXIT=$(printf '%s\n' "$raw" | sed -n 's/^exit=//p' | tail -n 1)
  OUT=$(printf '%s\n' "$raw" | grep -v '^exit=' || true)
}

expect_exit() {
  [ "$EXIT" = "$1" ] || fail "exit code $EXIT, expected $1; console was:"$'\n'"$OUT"
}

expect_out() {
  grep -qF -- "$1" <<<"$OUT" || fail "console lacks '$1'; console was:"$'\n'"$OUT"
}

# reg.exe in one registry view: reg64 (native, where Vireo keeps its state)
# or reg32 (Wow6432Node). A bare "wine reg" works in the 32-bit view.
reg64() {
  wine reg "$@" /reg:64 2>/dev/null | tr -d '\r'
}

reg32() {
  wine reg "$@" /reg:32 2>/dev/null | tr -d '\r'
}

state_dword() {  # VALUE: a value of the state key in the native view, in decimal
  local hex
  hex=$(reg64 query "$STATE_KEY" /v "$1" | sed -n "s/.*$1 *REG_DWORD *0x//p")
  [ -n "$hex" ] || fail "no $1 in the native view"
  echo $((16#$hex))
}

reg_key_exists() {  # KEY [64|32]
  wine reg query "$1" "/reg:${2:-64}" >/dev/null 2>&1
}

# WDTF as its installer leaves it (the product key and the six class keys),
# in the native view, so that a connected-standby run goes ahead.
install_wdtf_keys() {
  local class
  reg64 add 'HKLM\SOFTWARE\Microsoft\WDTF' /v ProductName /t REG_SZ /d 'WDTF Runtime' /f >/dev/null
  for class in WDTFActions.1 WDTFActions WDTF WDTF.1 WDTF2.WDTF WDTF2.Actions.1; do
    reg64 add "HKLM\\SOFTWARE\\Classes\\$class" /f >/dev/null
  done
}

# The single log file the run made in the program directory.
the_log() {
  local logs=("$PROG_UNIX"/Vireo_*.log)
  [ ${#logs[@]} -eq 1 ] && [ -f "${logs[0]}" ] || fail "expected one log file, found: ${logs[*]}"
  printf '%s' "${logs[0]}"
}

# crlf LINE...: the lines as Vireo's own files end them.
crlf() {
  printf '%s\r\n' "$@"
}

# plant_kernel_dump FILE: the header of a 64-bit kernel dump Windows wrote
# now, bugcheck 0x9F with the parameters of a power-state failure.
plant_kernel_dump() {
  mkdir -p "$(dirname "$1")"
  python3 - "$1" <<'PY'
import struct, sys, time
header = bytearray(b"PAGE" * 0x400)
header[0:8] = b"PAGEDU64"
header[0x38:0x3C] = struct.pack("<I", 0x9F)
header[0x40:0x60] = struct.pack("<4Q", 0x3, 0xFFFFE0001C2A5060, 0xFFFFF8000403D518, 0xFFFFE0001C2A7010)
header[0xFA8:0xFB0] = struct.pack("<Q", int((time.time() + 11644473600) * 10**7))
open(sys.argv[1], "wb").write(bytes(header) + bytes(0x10000))
PY
}
