#!/bin/bash
# The include check over small trees of its own: each case plants its files, runs the check and
# compares its exit code and a line of its report with what the case expects.
set -uo pipefail
check="$(dirname "$0")/../../scripts/lib/include-check"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
n=0

# plant <tree> <file> <include lines...>: writes the file with these #include lines.
plant() {
  local tree=$1 file=$2
  shift 2
  mkdir -p "$tree/$(dirname "$file")"
  : >"$tree/$file"
  local line
  for line in "$@"; do printf '#include %s\n' "$line" >>"$tree/$file"; done
}

# Each case: name | expected exit code | text the report must hold | files, each "path:include,include".
cases=(
  'two folders in a circle|1|circle: fs -> text -> fs|fs/a.h:"text/b.h";text/b.h:"fs/c.h";fs/c.h:'
  'a circle through a chain of three|1|circle: fs -> paths -> text -> fs|fs/a.h:"paths/b.h";paths/b.h:"text/c.h";text/c.h:"fs/a.h"'
  'a win/ folder is part of its folder|1|circle: client/mirror -> client/start -> client/mirror|client/start/win/w.cpp:"client/mirror/m.h";client/mirror/m.h:"client/core/k.h";client/mirror/win/v.cpp:"client/start/s.h";client/start/s.h:;client/core/k.h:'
  'client jobs are folders of their own|0|no circle|client/start/s.h:"client/core/k.h";client/mirror/m.h:"client/core/k.h";client/core/k.h:"paths/p.h";paths/p.h:'
  'a portable file includes windows.h|1|portable file includes <windows.h>: fs/a.cpp:1|fs/a.cpp:<windows.h>'
  'a portable file includes a win/ header|1|portable file includes a Win32 header: text/a.h:1|text/a.h:"fs/win/b.h";fs/win/b.h:<windows.h>'
  'a relative include counts too|1|circle: fs -> text -> fs|fs/a.h:"../text/b.h";text/b.h:"../fs/a.h"'
  'Win32 files and program entries may use the platform|0|no circle|fs/win/a.cpp:<windows.h>,"fs/win/b.h";fs/win/b.h:;client/program/main.cpp:<windows.h>,"fs/win/b.h";fs/f.h:"build_settings.h"'
)

for entry in "${cases[@]}"; do
  IFS='|' read -r name expected text files <<<"$entry"
  tree="$scratch/$((++n))"
  mkdir -p "$tree"
  IFS=';' read -ra planted <<<"$files"
  for file in "${planted[@]}"; do
    path=${file%%:*}
    IFS=',' read -ra includes <<<"${file#*:}"
    plant "$tree" "$path" "${includes[@]}"
  done
  report=$(python3 "$check" "$tree")
  code=$?
  if [[ $code != "$expected" || $report != *"$text"* ]]; then
    echo "FAIL: $name: exit $code (expected $expected), report:"
    echo "$report"
    failures=$((failures + 1))
  else
    echo "ok: $name"
  fi
done

exit $((failures > 0))
