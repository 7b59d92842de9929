#!/bin/bash
# Shortcuts made by CreateShortcut (through primitives_win_tests.exe), read back with lnkinfo from
# liblnk-utils, a reader of the .lnk format that shares nothing with the writer: target, arguments,
# working folder, description, icon file and icon index, with Czech texts.
#
# Environment: WINE_EXEC (runs a Windows program under Wine), BIN (the folder of the built programs).
# Exits non-zero with a message for every mismatch.
set -u

fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
die() { echo "ERROR: $*" >&2; exit 2; }

[ -n "${WINE_EXEC:-}" ] || die "WINE_EXEC is not set"
[ -n "${BIN:-}" ] || die "BIN is not set"
tests_exe="$BIN/primitives_win_tests.exe"
[ -f "$tests_exe" ] || die "$tests_exe not built"
command -v lnkinfo >/dev/null || die "lnkinfo not found (Debian package liblnk-utils)"

work=$(mktemp -d "${TMPDIR:-/tmp}/kvela-lnkinfo.XXXXXX") || die "no temporary folder"
trap 'rm -rf "$work"' EXIT
failures=0

# The host path as Wine's drive Z: shows it.
winpath() { printf 'Z:%s' "${1//\//\\}"; }

# make_shortcut TARGET LINK ARGUMENTS DESCRIPTION WORKING_FOLDER ICON (host paths; "" stays "")
# Sets $result to what CreateShortcut returned (a Windows path, UTF-8).
make_shortcut() {
  local target="$1" link="$2" arguments="$3" description="$4" folder="$5" icon="$6"
  rm -f "$work/result.txt"
  KVELA_SHORTCUT_RESULT="$(winpath "$work/result.txt")" \
  KVELA_SHORTCUT_TARGET="$(winpath "$target")" \
  KVELA_SHORTCUT_LINK="$(winpath "$link")" \
  KVELA_SHORTCUT_ARGUMENTS="$arguments" \
  KVELA_SHORTCUT_DESCRIPTION="$description" \
  KVELA_SHORTCUT_WORKING_FOLDER="${folder:+$(winpath "$folder")}" \
  KVELA_SHORTCUT_ICON="${icon:+$(winpath "$icon")}" \
    "$WINE_EXEC" "$tests_exe" --gtest_also_run_disabled_tests --gtest_brief=1 \
    --gtest_filter=ShortcutWriter.DISABLED_WritesTheShortcutTheEnvironmentDescribes \
    >"$work/writer.log" 2>&1 </dev/null
  local code=$?
  if [ $code -ne 0 ] || [ ! -f "$work/result.txt" ]; then
    cat "$work/writer.log" >&2
    die "the shortcut writer failed (exit code $code)"
  fi
  result=$(cat "$work/result.txt")
}

# field INFO LABEL: the value lnkinfo printed for the label in its link information, if any.
field() {
  printf '%s\n' "$1" | sed -n "s/^[[:space:]]*$2[[:space:]]*: //p" | head -n 1
}
has_field() {
  printf '%s\n' "$1" | grep -q "^[[:space:]]*$2[[:space:]]*:"
}

# check_link CASE LNK TARGET ARGUMENTS DESCRIPTION WORKING_FOLDER ICON
# An empty expected text means the field must be absent or empty.
check_link() {
  local name="$1" lnk="$2" target="$3" arguments="$4" description="$5" folder="$6" icon="$7"
  local info
  if ! info=$(LC_ALL=C.UTF-8 lnkinfo -c windows-1250 "$lnk" 2>&1); then
    fail "$name: lnkinfo cannot read $lnk: $info"
    return
  fi
  expect_field "$name" "$info" "Local path" "$(winpath "$target")"
  expect_field "$name" "$info" "Command line arguments" "$arguments"
  expect_field "$name" "$info" "Description" "$description"
  expect_field "$name" "$info" "Working directory" "${folder:+$(winpath "$folder")}"
  expect_field "$name" "$info" "Icon location" "${icon:+$(winpath "$icon")}"
  # The second icon of the file, whether one is named or not.
  expect_field "$name" "$info" "Icon index" "1"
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

expect_result() {
  local name="$1" expected="$2"
  [ "$result" = "$expected" ] || fail "$name: CreateShortcut returned [$result], expected [$expected]"
}

client="$work/Účetní klient"
network="$work/Síť ERP"
desktop="$work/Plocha"
mkdir -p "$client" "$network" "$desktop" || die "cannot create the folders"
: >"$client/KvelaClient.cmd"
: >"$client/KvelaClient.exe"
: >"$network/KvelaGen.exe"

# 1. Into an existing folder: the name comes from the target.
make_shortcut "$client/KvelaClient.cmd" "$client" "" "Dávková verze KvelaClient" "$client" "$client/KvelaClient.exe"
expect_result "folder" "$(winpath "$client/KvelaClient.lnk")"
check_link "folder" "$client/KvelaClient.lnk" "$client/KvelaClient.cmd" "" "Dávková verze KvelaClient" \
  "$client" "$client/KvelaClient.exe"

# 2. A link path with another extension; arguments with quotes; every Czech letter of the code page.
arguments='/ŘEŠENÍ "Žluťoučký kůň" -x'
description='Standardní spuštění Kvely – ěščřžýáíéúůďťňó ĚŠČŘŽÝÁÍÉÚŮĎŤŇÓ'
make_shortcut "$network/KvelaGen.exe" "$desktop/Kvela ze sítě.cmd" "$arguments" "$description" "$network" \
  "$client/KvelaClient.exe"
expect_result "network" "$(winpath "$desktop/Kvela ze sítě.lnk")"
[ -e "$desktop/Kvela ze sítě.cmd" ] && fail "network: a file with the given extension was written"
check_link "network" "$desktop/Kvela ze sítě.lnk" "$network/KvelaGen.exe" "$arguments" "$description" "$network" \
  "$client/KvelaClient.exe"

# 3. No extension, and arguments, description, working folder and icon file all empty.
make_shortcut "$network/KvelaGen.exe" "$desktop/Bez ikony" "" "" "" ""
expect_result "empty texts" "$(winpath "$desktop/Bez ikony.lnk")"
check_link "empty texts" "$desktop/Bez ikony.lnk" "$network/KvelaGen.exe" "" "" "" ""

# 4. An existing shortcut is replaced by the new one.
make_shortcut "$client/KvelaClient.exe" "$desktop/Kvela ze sítě.lnk" "/edit" "Nový popis" "$client" \
  "$client/KvelaClient.exe"
expect_result "replaced" "$(winpath "$desktop/Kvela ze sítě.lnk")"
check_link "replaced" "$desktop/Kvela ze sítě.lnk" "$client/KvelaClient.exe" "/edit" "Nový popis" "$client" \
  "$client/KvelaClient.exe"

# 5. A folder that does not exist: no file, empty result.
make_shortcut "$client/KvelaClient.cmd" "$work/Chybí/Kvela.lnk" "" "Nikam" "$client" "$client/KvelaClient.exe"
expect_result "missing folder" ""
[ -e "$work/Chybí" ] && fail "missing folder: the folder was created"

if [ "$failures" -ne 0 ]; then
  echo "$failures mismatch(es) in shortcuts read back with lnkinfo" >&2
  exit 1
fi
exit 0
