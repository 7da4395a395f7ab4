# Waiting for another package manager (sourced by setup.sh and by its test).
#
# A fresh machine often runs its automatic updates just when the set-up starts; apt then holds
# its locks and a plain apt-get fails at once. wait_for_apt_locks waits, saying so once, until
# none of the package manager's lock files is held by any process (as /proc/locks lists them,
# whatever kind of lock was taken), or until ORVANE_APT_WAIT seconds (default 1800) have gone.

apt_lock_files() {
    if [ -n "${ORVANE_APT_LOCK_FILES:-}" ]; then
        echo "$ORVANE_APT_LOCK_FILES"
    else
        echo /var/lib/dpkg/lock-frontend /var/lib/dpkg/lock /var/lib/apt/lists/lock \
            /var/cache/apt/archives/lock
    fi
}

# Prints the first lock file that some process holds, or nothing.
held_apt_lock() {
    local f dev ino major minor
    for f in $(apt_lock_files); do
        [ -e "$f" ] || continue
        read -r dev ino < <(stat -L -c '%d %i' "$f") || continue
        major=$(( (dev >> 8) & 0xfff ))
        minor=$(( (dev & 0xff) | ((dev >> 12) & 0xfff00) ))
        if grep -q -E "[[:space:]]$(printf '%02x:%02x' "$major" "$minor"):$ino[[:space:]]" /proc/locks 2>/dev/null; then
            echo "$f"
            return 0
        fi
    done
    return 1
}

wait_for_apt_locks() {
    local limit=${ORVANE_APT_WAIT:-1800} waited=0 told=0 held
    while held=$(held_apt_lock); do
        if [ $told = 0 ]; then
            echo "Orvane: another package manager is running (it holds $held); waiting for it to finish..."
            told=1
        fi
        if [ "$waited" -ge "$limit" ]; then
            echo "Orvane: the package manager is still busy after ${limit} s; trying anyway." >&2
            return 0
        fi
        sleep 2
        waited=$((waited + 2))
    done
    [ $told = 1 ] && echo "Orvane: the package manager is free; going on."
    return 0
}
