#!/usr/bin/env bash
# TaskScheduler.exe /ADD under Wine: what it makes of Wine's file security.
#
# Wine keeps no Windows descriptors for the files of drive_c; it makes one
# up from the Unix owner and mode each time it is asked. Wine 8 gives every
# file and folder the Wine user (S-1-5-21-0-0-0-1000, named
# <computer>\<Unix user>) as owner, with full control for SYSTEM and that
# user, and read and execute for Everyone, or write too when the Unix mode
# lets others write. It also writes nothing back: setting an administrator
# owner or a tighter list only changes the Unix mode. An owner that is not
# an administrator can always open the door again, so /ADD is refused for
# every folder under Wine, and that is what this test holds it to: exit
# code 3, each unsafe path with its account, how to mend it, nothing
# registered. The registration itself is covered by the unit tests.
. "$(dirname "$0")/lib.sh"

TASKS="$WINEPREFIX/drive_c/windows/system32/tasks"   # Wine's task store
cp "$VIREO_BIN/TaskScheduler.exe" "$VIREO_BIN/VireoCheck.exe" "$PROG_UNIX/"
mkdir -p "$PROG_UNIX/WPA"
printf '@echo off\r\n' >"$PROG_UNIX/WPA/del.bat"
chmod 0755 "$PROG_UNIX" "$PROG_UNIX/WPA"
chmod 0644 "$PROG_UNIX/WPA/del.bat"

# An account as the refusal names it: DOMAIN\name, or the SID when the
# account has no name.
ACCOUNT='([^ ]*\\[^ ]+|S-1-5-21-[0-9-]+)'

expect_out_matching() {  # EXTENDED-REGEX
  grep -Eq -- "$1" <<<"$OUT" || fail "console lacks /$1/; console was:"$'\n'"$OUT"
}

expect_nothing_registered() {
  ! ls "$TASKS" 2>/dev/null | grep -q '^Vireo' || fail "registered: $(ls "$TASKS")"
}

# A regular expression for a path as it stands.
literal() { sed 's/[][\\.*^$()+?{}|]/\\&/g' <<<"$1"; }

# --- The program folder as Wine hands it out ---------------------------------
run_program "$PROG_WIN\\TaskScheduler.exe" /ADD "$PROG_WIN\\Vireo.exe"
expect_exit 0x00000003
expect_out "Refused: Vireo would start elevated at every logon from a folder that others can change."
# The folder, then each file that exists, each owned by the Wine user.
for path in "$PROG_WIN (folder)" "$PROG_WIN\\Vireo.exe" "$PROG_WIN\\VireoCheck.exe" \
            "$PROG_WIN\\TaskScheduler.exe" "$PROG_WIN\\WPA (folder)" "$PROG_WIN\\WPA\\del.bat"; do
  expect_out_matching "^  $(literal "$path"): $ACCOUNT owns it, so it can change its permissions"
done
# What is not there cannot run.
for missing in pwrtestx86.exe devconx86.exe ClearLog.bat WDTF copy.bat; do
  ! grep -qF "\\$missing" <<<"$OUT" || fail "named $missing, which does not exist:"$'\n'"$OUT"
done
# Under Wine Everyone only reads a folder of mode 755.
! grep -q 'Everyone can' <<<"$OUT" || fail "Everyone may not write here:"$'\n'"$OUT"
expect_out "copy the package into C:\\Program Files (x86)\\Vireo"
expect_out "  icacls \"$PROG_WIN\" /inheritance:r /grant:r Administrators:(OI)(CI)F SYSTEM:(OI)(CI)F Users:(OI)(CI)RX"
expect_out "  icacls \"$PROG_WIN\\*\" /reset /T"
expect_out "  icacls \"$PROG_WIN\" /setowner Administrators /T"
expect_out "No task was registered."
! grep -q 'Registered task' <<<"$OUT" || fail "registered a task:"$'\n'"$OUT"
expect_nothing_registered

# --- A script every user may rewrite -------------------------------------------
# Wine turns the Unix mode's write for others into a grant to Everyone.
chmod 0666 "$PROG_UNIX/WPA/del.bat"
run_program "$PROG_WIN\\TaskScheduler.exe" /ADD "$PROG_WIN\\Vireo.exe"
expect_exit 0x00000003
expect_out "  $PROG_WIN\\WPA\\del.bat: Everyone can write, append, delete, write attributes, write extended attributes"
expect_nothing_registered
chmod 0644 "$PROG_UNIX/WPA/del.bat"

# --- A program folder that does not exist -------------------------------------
# Judged where it would be made: whoever may make it may fill it.
run_program "$PROG_WIN\\TaskScheduler.exe" /ADD "$PROG_WIN\\Not there\\Vireo.exe"
expect_exit 0x00000003
expect_out "  $PROG_WIN\\Not there does not exist yet, and $PROG_WIN lets others make it:"
expect_out_matching "^  $(literal "$PROG_WIN (folder)"): $ACCOUNT owns it"
! grep -q 'icacls' <<<"$OUT" || fail "offered to tighten a parent folder:"$'\n'"$OUT"
expect_nothing_registered

# --- /remove is never refused --------------------------------------------------
run_program "$PROG_WIN\\TaskScheduler.exe" /remove
expect_exit 0x00000000
expect_out "No task \"Vireo logon start\" to remove."
echo "ok"
