#!/usr/bin/env bash
# scripts/install-deps.sh while another package manager holds apt's lock:
# it says once that it waits, goes on when the lock is free, and installs;
# a failure that is not the lock ends it at once, and so does a lock held
# past the wait. apt-get, dpkg and dpkg-query are stand-ins on the PATH that
# report one package missing.
set -euo pipefail
script=${1:?the path of install-deps.sh}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"

cat >"$work/bin/dpkg-query" <<'STUB'
#!/bin/sh
[ "$3" = cmake ] && { printf 'install ok not-installed'; exit 0; }
printf 'install ok installed'
STUB
cat >"$work/bin/dpkg" <<'STUB'
#!/bin/sh
echo i386
STUB
# Fails with apt's own lock message as many times as $work/busy says, then
# does as asked: succeeds, or fails for another reason when $work/broken
# exists.
cat >"$work/bin/apt-get" <<STUB
#!/bin/sh
echo "\$*" >>"$work/calls"
busy=\$(cat "$work/busy")
if [ "\$busy" -gt 0 ]; then
  echo \$((busy - 1)) >"$work/busy"
  echo "E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4242 (unattended-upgr)" >&2
  echo "E: Unable to acquire the dpkg frontend lock (/var/lib/dpkg/lock-frontend), is another process using it?" >&2
  exit 100
fi
[ -e "$work/broken" ] && { echo "E: Unable to locate package cmake" >&2; exit 100; }
exit 0
STUB
chmod +x "$work/bin/"*

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# run BUSY WAIT: the script's status, its output in $work/out.
run()
{
  echo "$1" >"$work/busy"
  rm -f "$work/calls"
  local status=0
  PATH="$work/bin:$PATH" TMPDIR=$work KESTRINE_LOCK_POLL_SECONDS=0 \
    KESTRINE_LOCK_WAIT_SECONDS=$2 bash "$script" linux >"$work/out" 2>&1 || status=$?
  return "$status"
}
waits() { grep -c 'waiting for it to finish' "$work/out" || true; }

if [ "$(id -u)" -ne 0 ] && ! sudo -n true 2>/dev/null; then
  echo "SKIP: needs root or sudo, as the script does"; exit 0
fi

echo "-- the lock held for three tries: one message, then the install"
run 3 60 || fail "ended with a failure: $(cat "$work/out")"
[ "$(waits)" = 1 ] || fail "said it waits $(waits) times"
grep -q '^install .*cmake' "$work/calls" || fail "never installed: $(cat "$work/calls")"
grep -q 'went on' "$work/out" || fail "did not say it went on"

echo "-- another failure ends it at once, without waiting"
touch "$work/broken"
run 0 60 && fail "a broken install succeeded"
[ "$(waits)" = 0 ] || fail "waited on a failure that is not the lock"
grep -q 'Unable to locate package' "$work/out" || fail "apt's own message was not shown"
rm "$work/broken"

echo "-- a lock held past the wait ends it, saying so"
run 1000 0 && fail "went on with the lock held"
grep -q 'still busy' "$work/out" || fail "did not say the package manager was still busy: $(cat "$work/out")"
[ "$(grep -c . "$work/calls")" = 1 ] || fail "tried $(grep -c . "$work/calls") times past the wait"

[ "$failures" -eq 0 ] && echo "all passed"
exit "$failures"
