#!/bin/bash
# The client installation made by KvelaClient.exe itself: a configuration whose local folder has no
# BIN folder makes the update decision install the client. Its four shortcuts are read back with
# lnkinfo from liblnk-utils, a reader of the .lnk format that shares nothing with the writer (target,
# arguments, working folder, description, icon file and index), and its batch file is compared byte
# for byte.
#
# Environment: WINE_EXEC (runs a Windows program under Wine), BIN (the folder of the built programs),
# WINEPREFIX (the prefix whose desktop gets the desktop shortcuts). Exits non-zero with a message for
# every mismatch.
set -u

fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
die() { echo "ERROR: $*" >&2; exit 2; }

[ -n "${WINE_EXEC:-}" ] || die "WINE_EXEC is not set"
[ -n "${BIN:-}" ] || die "BIN is not set"
[ -n "${WINEPREFIX:-}" ] || die "WINEPREFIX is not set"
[ -f "$BIN/KvelaClient.exe" ] || die "$BIN/KvelaClient.exe not built"
command -v lnkinfo >/dev/null || die "lnkinfo not found (Debian package liblnk-utils)"
command -v iconv >/dev/null || die "iconv not found"

desktop="$WINEPREFIX/drive_c/users/$(id -un)/Desktop"
[ -d "$desktop" ] || die "the prefix has no desktop folder $desktop"

work=$(mktemp -d "${TMPDIR:-/tmp}/kvela-install.XXXXXX") || die "no temporary folder"
case "$work" in *" "*) die "the temporary folder must not contain blanks: $work" ;; esac

# The desktop shortcuts have fixed names; Wine adds a .desktop entry beside each.
remove_desktop_links() {
  rm -f "$desktop/Kvela.lnk" "$desktop/Kvela ze site.lnk" "$desktop/Kvela.desktop" "$desktop/Kvela ze site.desktop"
}
trap 'remove_desktop_links; rm -rf "$work"' EXIT
remove_desktop_links
failures=0

# The host path as Wine's drive Z: shows it.
winpath() { printf 'Z:%s' "${1//\//\\}"; }

# field INFO LABEL: the value lnkinfo printed for the label in its link information, if any.
field() {
  printf '%s\n' "$1" | sed -n "s/^[[:space:]]*$2[[:space:]]*: //p" | head -n 1
}
has_field() {
  printf '%s\n' "$1" | grep -q "^[[:space:]]*$2[[:space:]]*:"
}

expect_field() {
  local name="$1" info="$2" label="$3" expected="$4"
  local actual
  actual=$(field "$info" "$label")
  if [ -z "$expected" ]; then
    # Absent, or present with no text: the format allows both for an empty setting.
    [ -z "$actual" ] || fail "$name: $label should be empty, is [$actual]"
    return 0
  fi
  has_field "$info" "$label" || { fail "$name: $label missing, expected [$expected]"; return 0; }
  [ "$actual" = "$expected" ] || fail "$name: $label is [$actual], expected [$expected]"
}

# check_link LNK TARGET ARGUMENTS DESCRIPTION WORKING_FOLDER (host paths); every shortcut has the
# icon of index 1 of the installed KvelaClient.exe.
check_link() {
  local lnk="$1" target="$2" arguments="$3" description="$4" folder="$5"
  local name info
  name=$(basename "$lnk")
  if [ ! -f "$lnk" ]; then
    fail "$name was not created"
    return
  fi
  if ! info=$(LC_ALL=C.UTF-8 lnkinfo -c windows-1250 "$lnk" 2>&1); then
    fail "$name: lnkinfo cannot read it: $info"
    return
  fi
  expect_field "$name" "$info" "Local path" "$(winpath "$target")"
  expect_field "$name" "$info" "Command line arguments" "$arguments"
  expect_field "$name" "$info" "Description" "$description"
  expect_field "$name" "$info" "Working directory" "$(winpath "$folder")"
  expect_field "$name" "$info" "Icon location" "$(winpath "$client/KvelaClient.exe")"
  expect_field "$name" "$info" "Icon index" "1"
}

# A local folder with a blank and Czech letters, a network folder with Czech letters, parameters
# with a quoted blank.
client="$work/Účetní klient"
network="$work/Síť"
parameters='/firma "A B"'
mkdir -p "$client" "$network" || die "cannot create the folders"
: >"$network/KvelaGen.exe"
cp "$BIN/KvelaClient.exe" "$client/" || die "cannot copy KvelaClient.exe"
printf '[dirs]\r\nlocal=%s\r\nnetwork=%s\r\napp=KvelaGen.exe %s\r\n' "$(winpath "$client")" "$(winpath "$network")" \
  "$parameters" | iconv -f UTF-8 -t CP1250 >"$client/KvelaClient.ini" || die "cannot write the configuration"

(cd "$work" && "$WINE_EXEC" "$client/KvelaClient.exe" /useerrorlevel) >"$work/client.log" 2>&1 </dev/null
code=$?
# The update decision wanted an update (the main program is missing in BIN): 0 or 1 after it.
[ "$code" -le 1 ] || { cat "$work/client.log" >&2; fail "KvelaClient.exe ended with exit code $code"; }

check_link "$client/KvelaClient.lnk" "$client/KvelaClient.cmd" "" "Davkova verze KvelaClient" "$client"
check_link "$client/KvelaLan.lnk" "$network/KvelaGen.exe" "$parameters" "Standardni spusteni Kvely" "$network"
check_link "$desktop/Kvela.lnk" "$client/KvelaClient.exe" "" "KvelaClient" "$client"
check_link "$desktop/Kvela ze site.lnk" "$network/KvelaGen.exe" "$parameters" "Standardni spusteni Kvely" "$network"

# The batch file in the console's code page (852 under the Czech locale), lines ended by CR LF.
# The folder has a blank, so the batch file changes into it; the network folder has none. Line 2
# ends with the copyright notice the build chose; only its beginning is fixed.
batch="$client/KvelaClient.cmd"
if [ ! -f "$batch" ]; then
  fail "KvelaClient.cmd was not written"
else
  actual=$(iconv -f CP852 -t UTF-8 "$batch") || fail "KvelaClient.cmd is not text in code page 852"
  line2=$(printf '%s\n' "$actual" | sed -n 2p)
  line2=${line2%$'\r'}
  case "$line2" in
    "echo Podpora lokalniho klienta Kvely, v1.0  "*) ;;
    *) fail "line 2 of KvelaClient.cmd is [$line2]" ;;
  esac
  folder=$(winpath "$client")
  drive=${folder:0:2}
  {
    printf '%s\r\n' "@echo off" "$line2" "echo." \
      "if not exist \"$folder\\KvelaClient.exe\" if exist \"$folder\\KvelaClient.UPD_OLD\" ren \"$folder\\KvelaClient.UPD_OLD\" KvelaClient.exe" \
      "" ":START" "if not exist \"$folder\\KvelaClient.exe\" goto CHYBI" \
      "$drive" "CD ${folder:2}" "start /WAIT KvelaClient.exe /useerrorlevel" \
      "if errorlevel 3 goto MODE1" "if errorlevel 2 goto MODE2" "if errorlevel 1 goto MODE1" \
      "if not errorlevel 0 goto MODE1" "" \
      "echo Spoustim Kvelu z lokalniho disku..." "echo." \
      "$drive" "CD ${folder:2}\\BIN" "start KvelaGen.exe $parameters" \
      "goto KONEC" "" ":MODE1" "echo Nelze aktualizovat lokalniho klienta, spoustim Kvelu ze site..." "echo." \
      "start $(winpath "$network")\\KvelaGen.exe $parameters" \
      "goto KONEC" "" ":MODE2" \
      "$drive" "CD ${folder:2}" "start /WAIT KvelaClient.exe /edit & goto START" \
      "" ":CHYBI" "echo Chybi program lokalniho klienta \"$folder\\KvelaClient.exe\"." \
      "echo Spustte Kvelu ze site a klienta nainstalujte znovu." "pause" "goto KONEC" \
      "" ":KONEC" ""
  } | iconv -f UTF-8 -t CP852 >"$work/expected.cmd"
  if ! cmp -s "$work/expected.cmd" "$batch"; then
    fail "KvelaClient.cmd differs from the expected bytes"
    diff <(iconv -f CP852 -t UTF-8 "$work/expected.cmd" | cat -A) <(iconv -f CP852 -t UTF-8 "$batch" | cat -A) >&2
  fi
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures mismatch(es) in the installed client" >&2
  exit 1
fi
exit 0
