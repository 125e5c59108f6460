#!/usr/bin/env bash
# /cs without /skip runs the connected-standby test only where the probe
# finds Windows 8 (6.2) with connected standby. Wine's version is set for
# Vireo.exe alone, as winecfg's per-application setting does; Wine's power
# capabilities never report AoAc.
. "$(dirname "$0")/lib.sh"

app_key='HKCU\Software\Wine\AppDefaults\Vireo.exe'
key_existed=no
reg_key_exists "$app_key" && key_existed=yes
saved_version=$(wine reg query "$app_key" /v Version 2>/dev/null | tr -d '\r' |
                sed -n 's/^ *Version *REG_SZ *//p' || true)
restore_version() {
  if [ -n "$saved_version" ]; then
    wine reg add "$app_key" /v Version /t REG_SZ /d "$saved_version" /f >/dev/null 2>&1
  elif [ "$key_existed" = yes ]; then
    wine reg delete "$app_key" /v Version /f >/dev/null 2>&1 || true
  else
    wine reg delete "$app_key" /f >/dev/null 2>&1 || true
  fi
}
trap restore_version EXIT

not_this_test() {  # TEXT: the connected-standby test must not have run
  if grep -qF -- "$1" <<<"$OUT"; then fail "'$1' after a failed probe:"$'\n'"$OUT"; fi
}

# The prefix's default version.
wine reg delete "$app_key" /v Version /f >/dev/null 2>&1 || true
run_vireo /cs /nochk -c 1 -p 1 -n 1
expect_exit 0x00000000
version=$(grep '^Windows Version: ' <<<"$OUT" || true)
[ -n "$version" ] || fail "no version line:"$'\n'"$OUT"
[[ "$version" != "Windows Version: 6.2."* ]] || fail "the default prefix is Windows 8: $version"
expect_out "Doesn't look like this is running on Windows 8.  Connected-Standby is not supported."
not_this_test "Found Windows 8."
not_this_test "Checking if WDTF installed..."
not_this_test "Test Duration:"

# Windows 8.
wine reg add "$app_key" /v Version /t REG_SZ /d win8 /f >/dev/null 2>&1
rm -f "$PROG_UNIX"/Vireo_*.log
run_vireo /cs /nochk -c 1 -p 1 -n 1
expect_exit 0x00000000
probe=$(sed -n '/^Windows Version: /,/^RestoreBootToScreen/p' <<<"$OUT")
[ "$probe" = "Windows Version: 6.2.9200
Found Windows 8.
Connected Standby is NOT enabled
RestoreBootToScreen" ] || fail "the probe said:"$'\n'"$probe"$'\n'"console:"$'\n'"$OUT"
grep -qF "] Connected Standby is NOT enabled" "$(the_log)" || fail "the log lacks the probe's verdict"
echo "ok"
