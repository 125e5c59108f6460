#!/usr/bin/env bash
# Windows writes its kernel dump where CrashControl's DumpFile says, a
# REG_EXPAND_SZ such as "%SystemDrive%\Dumps\KERNEL.DMP". The next start
# reads the setting in the real registry, expands it in the process's
# environment and blames the dump it finds there.
. "$(dirname "$0")/lib.sh"

place_standin TaskScheduler.exe
reg64 delete "$STATE_KEY" /f >/dev/null || true

CRASH_CONTROL='HKLM\SYSTEM\CurrentControlSet\Control\CrashControl'
DUMP_WIN="%SystemDrive%\\vireo-e2e\\$TEST_NAME\\Dumps\\KERNEL.DMP"
trap 'reg64 delete "$CRASH_CONTROL" /v DumpFile /f >/dev/null || true' EXIT
reg64 add "$CRASH_CONTROL" /v DumpFile /t REG_EXPAND_SZ /d "$DUMP_WIN" /f >/dev/null
reg64 query "$CRASH_CONTROL" /v DumpFile | grep -qF "REG_EXPAND_SZ    $DUMP_WIN" ||
  fail "the setting was not stored as written: $(reg64 query "$CRASH_CONTROL" /v DumpFile)"

crlf 'VireoRun 1' 'machine=TAB-01' 'scenarios=s4' 'cycles_planned=10' \
  'started=2020-01-01T00:00:00' 'log=Vireo_20200101_000000.log' 'pid=4294967290' \
  'scenario=s4' 'cycle=3' 'phase=hibernating' 'phase_since=2020-01-01T00:10:00' \
  >"$PROG_UNIX/Vireo_20200101_000000.run"
plant_kernel_dump "$PROG_UNIX/Dumps/KERNEL.DMP"

run_vireo
expect_out "Vireo: run Vireo_20200101_000000 interrupted: bugcheck 0x0000009F at cycle 3 of s4, hibernating, died "
echo "ok"
