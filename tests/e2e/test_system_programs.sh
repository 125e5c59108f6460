#!/usr/bin/env bash
# Vireo runs elevated, so Windows' own programs are started from the system
# folder by their full path: copies of shutdown.exe and msiexec.exe planted
# in the program folder (here also the current folder) and in the WDTF
# folder that msiexec is started in record nothing, while the prefix's own
# (recording stand-ins in the system folder a 32-bit program sees) are the
# ones started, with their usual parameters.
. "$(dirname "$0")/lib.sh"

WDTF_UNIX="$PROG_UNIX/WDTF"
PACKAGE="Windows Driver Testing Framework (WDTF) Runtime Libraries-x64_en-us.msi"
system_calls="$SYSTEM_UNIX/standin_calls.txt"

# The prefix's own programs are put back afterwards.
restore_system_programs() {
  local program
  for program in shutdown.exe msiexec.exe; do
    if [ -f "$SYSTEM_UNIX/$program.vireo-e2e" ]; then
      mv -f "$SYSTEM_UNIX/$program.vireo-e2e" "$SYSTEM_UNIX/$program"
    else
      rm -f "$SYSTEM_UNIX/$program"
    fi
  done
  rm -f "$system_calls"
}
trap restore_system_programs EXIT
for program in shutdown.exe msiexec.exe; do
  if [ -f "$SYSTEM_UNIX/$program" ] && [ ! -f "$SYSTEM_UNIX/$program.vireo-e2e" ]; then
    mv "$SYSTEM_UNIX/$program" "$SYSTEM_UNIX/$program.vireo-e2e"
  fi
  place_standin "$program" "$SYSTEM_UNIX"
  place_standin "$program" "$PROG_UNIX"
done
mkdir -p "$WDTF_UNIX"
: >"$WDTF_UNIX/$PACKAGE"
place_standin msiexec.exe "$WDTF_UNIX"
rm -f "$system_calls"

# An S4 cycle hibernates with shutdown.exe /h.
run_vireo /s4 /skip /nochk -c 1 -p 1 -n 1
expect_exit 0x00000000
expect_out "Hibernate the local computer."

# Without WDTF a connected-standby run installs it from its package.
reg64 delete 'HKLM\SOFTWARE\Microsoft\WDTF' /f >/dev/null || true
run_vireo /cs /np /skip /nochk -c 1 -p 1 -n 0
expect_out "Installing WDTF..."

for planted in "$PROG_UNIX" "$WDTF_UNIX"; do
  [ ! -e "$planted/standin_calls.txt" ] ||
    fail "a planted copy ran: $(tr -d '\r' <"$planted/standin_calls.txt")"
done
[ -f "$system_calls" ] || fail "the system's programs were not started; console was:"$'\n'"$OUT"
calls=$(tr -d '\r' <"$system_calls")
expected="shutdown.exe|$PROG_WIN|/h
msiexec.exe|$PROG_WIN\\WDTF|/i \"$PACKAGE\""
[ "$calls" = "$expected" ] || fail "the system's programs were started as:"$'\n'"$calls"
echo "ok"
