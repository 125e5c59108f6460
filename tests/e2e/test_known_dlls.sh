#!/usr/bin/env bash
# The programs run elevated, and Windows looks for a DLL that is not one of
# its known DLLs in the program's folder first. So the four programs import
# known DLLs only (those of Windows 8), and the others they use are loaded
# from the system folder when needed: a recording DLL planted beside Vireo
# under such a name is never loaded, not even when /list reads the devices'
# status through cfgmgr32.
. "$(dirname "$0")/lib.sh"

known=" advapi32.dll clbcatq.dll combase.dll comdlg32.dll difxapi.dll gdi32.dll imagehlp.dll
  imm32.dll kernel32.dll lpk.dll msctf.dll msvcrt.dll normaliz.dll nsi.dll ole32.dll oleaut32.dll
  psapi.dll rpcrt4.dll sechost.dll setupapi.dll shell32.dll shlwapi.dll user32.dll usp10.dll
  wldap32.dll ws2_32.dll "
known=$(tr '\n' ' ' <<<"$known")
for program in Vireo.exe VireoCheck.exe TaskScheduler.exe VireoReport.exe; do
  imports=$(i686-w64-mingw32-objdump -p "$VIREO_BIN/$program" | sed -n 's/^\s*DLL Name: //p' |
            tr 'A-Z' 'a-z')
  [ -n "$imports" ] || fail "no imports read from $program"
  for dll in $imports; do
    [[ $known == *" $dll "* ]] || fail "$program imports $dll, which Windows looks for beside it"
  done
done

# The planted DLL leaves "<its path>.loaded" when it is loaded.
cat >"$PROG_UNIX/planted.c" <<'SOURCE'
#include <windows.h>
BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID reserved) {
  char path[MAX_PATH + 8];
  DWORD length = GetModuleFileNameA(self, path, MAX_PATH);
  if (reason == DLL_PROCESS_ATTACH && length > 0 && length < MAX_PATH) {
    lstrcatA(path, ".loaded");
    CloseHandle(CreateFileA(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL));
  }
  return TRUE;
}
SOURCE
for dll in powrprof.dll cfgmgr32.dll; do
  i686-w64-mingw32-gcc -shared -o "$PROG_UNIX/$dll" "$PROG_UNIX/planted.c" ||
    fail "could not build the planted $dll"
done
# Wine prefers its own copy of a DLL it implements; Windows takes the first
# file it finds, which the native-first order does here.
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;powrprof,cfgmgr32=n,b"
run_vireo /list
[ -f "$PROG_UNIX/OriList.txt" ] || fail "no OriList.txt; console was:"$'\n'"$OUT"
grep -q '^DevName: ' "$PROG_UNIX/OriList.txt" || fail "no devices were read"
# The loader may spell the name in capitals.
loaded=$(find "$PROG_UNIX" -maxdepth 1 -iname '*.dll.loaded' -printf '%f ')
[ -z "$loaded" ] || fail "planted DLLs were loaded: $loaded"
echo "ok"
