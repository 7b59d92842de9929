#!/bin/bash
# Checks scripts/lib/slow-link-rig on the host, without Wine: that each listing pays its round trips
# (opening the folder, its batch of entries, the end of the listing, the close), that listings at
# once overlap instead of queueing, that the attributes of listed entries cost nothing, that bytes
# pass through unchanged both ways, and that the rig leaves nothing behind, also when its script is
# interrupted (a TERM) or killed (then the sweep).
#
#   slow_link_rig_check.sh            sets the rig up around itself and checks it
#   slow_link_rig_check.sh --inside <scratch>   the checks, run by the rig (internal)
#
# The timings are compared with the model with generous bounds (a busy machine of two cores): they
# fail when the delays are not applied or when requests are served one at a time.
set -euo pipefail

rig_script="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib" && pwd)/slow-link-rig"
delay_ms=20
folders=40
workers=8
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

pass() { echo "ok: $*"; }

# Lists each folder once (open, read every entry, close) and prints the seconds it took; with a worker
# count, that many processes share the folders and the time is until the last ends.
timed_listings() {
  perl -MTime::HiRes=time -e '
    my ($workers, @folders) = @ARGV;
    sub list { for my $f (@_) { opendir(my $d, $f) or die "$f: $!"; my @e = readdir($d); closedir($d) } }
    my $start = time;
    my @children;
    for my $w (0 .. $workers - 1) {
      my @mine = @folders[grep { $_ % $workers == $w } 0 .. $#folders];
      my $pid = fork() // die "fork: $!";
      if ($pid == 0) { list(@mine); exit 0 }
      push @children, $pid;
    }
    for (@children) { waitpid($_, 0); die "a worker failed\n" if $? }
    printf "%.3f\n", time - $start;' "$@"
}

log_lines() { wc -l <"$KVELA_SLOW_LOG"; }

# Waits (with a deadline) until the log holds the line after the mark: the kernel closes a folder
# after close() has returned, so its round trip is logged a moment later.
await_logged() {
  local mark="$1" line="$2"
  for _ in {1..200}; do
    tail -n +"$((mark + 1))" "$KVELA_SLOW_LOG" | grep -qxF "$line" && return 0
    sleep 0.05
  done
  return 1
}

since() { tail -n +"$(($1 + 1))" "$KVELA_SLOW_LOG"; }

# Floating-point comparison: within <value> <low> <high>.
within() { awk -v v="$1" -v lo="$2" -v hi="$3" 'BEGIN { exit !(v >= lo && v <= hi) }'; }

inside() {
  local scratch="$1" export="$KVELA_SLOW_EXPORT" mount="$KVELA_SLOW_MOUNT" i mark trips unc
  echo "$KVELA_SLOW_RIG" >"$scratch/rig"
  # \\<server>\<share> is the link <prefix>/dosdevices/unc/<server>/<share> to the mount.
  unc="${KVELA_SLOW_UNC#\\\\}"
  [ "$(readlink "$scratch/prefix/dosdevices/unc/${unc//\\//}")" = "$mount" ] && pass "$KVELA_SLOW_UNC leads to the mount" ||
    fail "$KVELA_SLOW_UNC does not lead to the mount"
  [ "$KVELA_SLOW_DELAY_MS" = "$delay_ms" ] || fail "the rig says its delay is $KVELA_SLOW_DELAY_MS ms, not $delay_ms"
  for i in $(seq "$folders"); do
    mkdir "$export/d$i"
    for f in a b c; do echo "$i$f" >"$export/d$i/$f.txt"; done
  done
  timed_listings 1 "$mount" >/dev/null

  # One listing, round trip by round trip.
  mark="$(log_lines)"
  timed_listings 1 "$mount/d1" >/dev/null
  await_logged "$mark" "releasedir /d1" || fail "the close of a folder was not charged"
  trips="$(since "$mark")"
  local expected=$'opendir /d1\nreaddir /d1\nreaddir-end /d1\nreleasedir /d1'
  if [ "$trips" = "$expected" ]; then
    pass "a listing of a small folder costs $(echo "$trips" | wc -l) round trips: $(echo "$trips" | cut -d' ' -f1 | tr '\n' ' ')"
  else
    fail "a listing of a small folder charged:"$'\n'"$trips"$'\n'"expected:"$'\n'"$expected"
  fi

  # Attributes: the entries of a listed folder cost nothing, a path nobody listed costs one round trip.
  local -a cases=(
    "listed entries|$mount/d1/a.txt $mount/d1/b.txt $mount/d1/c.txt|"
    "an entry of a folder not listed|$mount/d2/a.txt|getattr /d2/a.txt"
  )
  local case name paths want got
  for case in "${cases[@]}"; do
    IFS='|' read -r name paths want <<<"$case"
    mark="$(log_lines)"
    # shellcheck disable=SC2086
    stat $paths >/dev/null
    got="$(since "$mark")"
    [ "$got" = "$want" ] && pass "stat of $name charged ${want:-nothing}" ||
      fail "stat of $name charged \"$got\", expected \"$want\""
  done

  # Listings one after another pay every delay of the caller's path (the folder's close comes after
  # closedir has returned); eight at once overlap.
  local -a paths=()
  for i in $(seq "$folders"); do paths+=("$mount/d$i"); done
  local serial parallel model
  model="$(awk -v n="$folders" -v d="$delay_ms" 'BEGIN { printf "%.3f", n * 3 * d / 1000 }')"
  serial="$(timed_listings 1 "${paths[@]}")"
  parallel="$(timed_listings "$workers" "${paths[@]}")"
  echo "serial listings of $folders folders: $serial s (model $model s: 3 round trips of $delay_ms ms each)"
  echo "the same by $workers at once: $parallel s (model $(awk -v m="$model" -v w="$workers" 'BEGIN { printf "%.3f", m / w }') s)"
  within "$serial" "$(awk -v m="$model" 'BEGIN { print m * 0.95 }')" "$(awk -v m="$model" 'BEGIN { print m * 2.5 + 1 }')" &&
    pass "serial listings take the delays" || fail "serial listings took $serial s, the model $model s"
  within "$parallel" "$(awk -v m="$model" -v w="$workers" 'BEGIN { print m / w * 0.95 }')" \
    "$(awk -v s="$serial" 'BEGIN { print s / 3 }')" &&
    pass "listings at once overlap" || fail "$workers listings at once took $parallel s against $serial s one after another"

  # Bytes through the mount, both ways, and the changes a copy makes.
  head -c $((3 * 1024 * 1024 + 17)) /dev/urandom >"$export/large.bin"
  mark="$(log_lines)"
  cmp -s "$export/large.bin" "$mount/large.bin" && pass "a file of 3 MiB reads through with the host's bytes" ||
    fail "the file read through the mount differs from the host's"
  # Reads of up to 1 MiB, as a share client makes them (the kernel's read-ahead starts smaller).
  local reads
  reads="$(since "$mark" | grep -cxF "read /large.bin" || true)"
  [ "$reads" -ge 4 ] && [ "$reads" -le 12 ] && pass "reading 3 MiB costs $reads round trips" ||
    fail "reading 3 MiB cost $reads round trips, expected 4 to 12 (1 MiB each)"
  head -c 200000 /dev/urandom >"$KVELA_SLOW_RIG/written.bin"
  cp "$KVELA_SLOW_RIG/written.bin" "$mount/written.bin"
  touch -m -d '2021-06-07 08:09:10.5' "$mount/written.bin"
  mkdir "$mount/made"
  mv "$mount/written.bin" "$mount/made/moved.bin"
  echo gone >"$mount/gone.txt" && rm "$mount/gone.txt"
  cmp -s "$KVELA_SLOW_RIG/written.bin" "$export/made/moved.bin" && pass "a file written through the mount lands in the served folder" ||
    fail "the file written through the mount is not in the served folder with its bytes"
  [ "$(stat -c %y "$export/made/moved.bin")" = "$(date -d '2021-06-07 08:09:10.5' '+%Y-%m-%d %H:%M:%S.%N %z')" ] &&
    pass "a time set through the mount is the served file's" || fail "the served file's time is $(stat -c %y "$export/made/moved.bin")"
  [ ! -e "$export/gone.txt" ] && pass "a file deleted through the mount is gone" || fail "a deleted file is still served"

  [ "$failures" -eq 0 ]
}

# No rig folder, mount or UNC link of this rig is left.
gone() {
  local rig="$1" scratch="$2"
  [ ! -e "$rig" ] && ! grep -qF " $rig/mnt " /proc/mounts && [ -z "$(ls -A "$scratch/prefix/dosdevices/unc" 2>/dev/null)" ]
}

# A rig whose script gets the signal while its command runs: a TERM takes it down at once, a KILL
# leaves it for the next sweep. The command reports the rig and its own pid, then waits to be ended.
interrupted() {
  local signal="$1" scratch="$2" pid rig="" command_pid
  rm -f "$scratch/interrupted"
  "$rig_script" run --wineprefix "$scratch/prefix" --delay-ms 1 -- \
    bash -c 'echo "$KVELA_SLOW_RIG $$" >"$1/interrupted.new"; mv "$1/interrupted.new" "$1/interrupted"; exec sleep 600' \
    _ "$scratch" &
  pid=$!
  for _ in {1..400}; do
    [ -s "$scratch/interrupted" ] && break
    sleep 0.05
  done
  read -r rig command_pid <"$scratch/interrupted" || { echo "FAIL: the rig did not start its command" >&2; return 1; }
  kill -"$signal" "$pid"
  wait "$pid" || true
  if [ "$signal" = KILL ]; then
    kill "$command_pid" 2>/dev/null || true
    gone "$rig" "$scratch" && { echo "FAIL: a killed rig's leftovers vanished by themselves?" >&2; return 1; }
    "$rig_script" sweep
  fi
  for _ in {1..100}; do
    gone "$rig" "$scratch" && ! kill -0 "$command_pid" 2>/dev/null && { echo "ok: a rig sent $signal is taken down"; return 0; }
    sleep 0.05
  done
  echo "FAIL: a rig sent $signal left its folder, mount, link or command behind" >&2
  return 1
}

outside() {
  [ "$(id -u)" -eq 0 ] || { echo "FAIL: the rig needs root (FUSE mounts, Wine's links)" >&2; exit 1; }
  local scratch code=0 rig
  scratch="$(mktemp -d /tmp/kvela-slow-check.XXXXXX)"
  # shellcheck disable=SC2064
  trap "rm -rf '$scratch'" EXIT
  "$rig_script" run --wineprefix "$scratch/prefix" --delay-ms "$delay_ms" -- \
    bash "$0" --inside "$scratch" || code=$?
  rig="$(cat "$scratch/rig" 2>/dev/null || true)"
  [ -n "$rig" ] || { echo "FAIL: the rig did not run the checks" >&2; exit 1; }
  [ -z "$(ls -A "$scratch/prefix/dosdevices/unc" 2>/dev/null)" ] || { echo "FAIL: the UNC link stayed" >&2; code=1; }
  [ -e "$rig" ] && { echo "FAIL: the rig folder $rig stayed" >&2; code=1; }
  grep -qF " $rig/mnt " /proc/mounts && { echo "FAIL: the mount stayed" >&2; code=1; }
  [ "$code" -eq 0 ] && echo "ok: the rig is taken down"
  interrupted TERM "$scratch" || code=1
  interrupted KILL "$scratch" || code=1
  return "$code"
}

if [ "${1:-}" = --inside ]; then
  inside "$2"
else
  outside
fi
