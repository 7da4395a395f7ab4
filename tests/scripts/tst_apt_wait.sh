#!/usr/bin/env bash
# The set-up waits for another package manager's lock instead of failing at once.
set -u
here=$(cd "$(dirname "$0")/../.." && pwd)
. "$here/scripts/apt-wait.sh"
fail=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
lock="$work/lock-frontend"
touch "$lock" "$work/other-lock"
export ORVANE_APT_LOCK_FILES="$work/other-lock $lock"

# Free locks: no wait and no message.
out=$(wait_for_apt_locks)
if [ -n "$out" ]; then echo "FAIL: free locks printed: $out"; fail=1; fi

# A held lock: the wait says so once, and returns only after the holder let go.
flock "$lock" sleep 3 >/dev/null 2>&1 &
holder=$!
for _ in $(seq 100); do held_apt_lock >/dev/null && break; sleep 0.05; done
if ! held_apt_lock >/dev/null; then echo "FAIL: a held lock was not seen"; fail=1; fi
out=$(wait_for_apt_locks)
if kill -0 "$holder" 2>/dev/null; then echo "FAIL: returned while the lock was still held"; fail=1; fi
case "$out" in
*"another package manager is running"*"$lock"*"going on"*) ;;
*) echo "FAIL: unexpected message: $out"; fail=1 ;;
esac
[ "$(grep -c 'waiting' <<<"$out")" = 1 ] || { echo "FAIL: the wait message was repeated"; fail=1; }

# A lock that is never released: the wait gives up after its limit and lets apt try.
flock "$lock" sleep 30 >/dev/null 2>&1 &
holder=$!
for _ in $(seq 100); do held_apt_lock >/dev/null && break; sleep 0.05; done
ORVANE_APT_WAIT=2 wait_for_apt_locks >/dev/null 2>"$work/err"
grep -q "still busy" "$work/err" || { echo "FAIL: no message when giving up"; fail=1; }
pkill -P "$holder" 2>/dev/null
kill "$holder" 2>/dev/null
wait 2>/dev/null

[ $fail = 0 ] && echo "PASS: the set-up waits for the package manager's lock"
exit $fail
