#!/usr/bin/env bash
# Orvane's set-up on a fresh Debian 12 machine (run as root or through sudo).
#
#   scripts/setup.sh run [--virtual [--screenshot FILE]] [--kelpwick] [FOLDER]
#       installs what is needed, builds, and starts Orvane. Without a display it says so; with
#       --virtual it runs on a virtual display (Xvfb) and saves a screenshot of the main window.
#       --kelpwick also starts Kelpwick (left Super+Q starts this build's Orvane) in the background.
#   scripts/setup.sh test [--asan | --clang]
#       installs what is needed, builds, and runs the whole test suite (ctest's summary last).
#       With --asan the build and the suite use the address and undefined-behaviour sanitizers
#       (the "asan" preset, in build/asan); with --clang the program is built with clang instead
#       of GCC (the "clang" preset, in build/clang).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
# shellcheck source=scripts/apt-wait.sh
. scripts/apt-wait.sh
mode=${1:-}
[ -n "$mode" ] && shift || true

as_root() {
    if [ "$(id -u)" = 0 ]; then "$@"; elif command -v sudo >/dev/null; then sudo "$@"; else
        echo "Orvane: installing packages needs root (run as root or install sudo)." >&2; exit 1; fi
}

install_deps() {
    local pkgs missing=()
    pkgs=$(grep -v -E '^\s*(#|$)' scripts/deps.txt)
    for p in $pkgs; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        echo "Orvane: installing ${missing[*]}"
        apt_with_retry update -qq
        apt_with_retry install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
    fi
}

# apt-get after waiting for any other package manager; a lock taken between our wait and apt's
# start makes apt fail at once, so that case waits and tries again (a few times).
apt_with_retry() {
    local attempt
    for attempt in 1 2 3 4 5; do
        wait_for_apt_locks
        if as_root env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 "$@"; then
            return 0
        fi
        [ "$attempt" = 5 ] && break
        if held_apt_lock >/dev/null; then continue; fi
        return 1
    done
    return 1
}

build() {
    cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build build -j2
}

case "$mode" in
run)
    install_deps
    build
    virtual=0; shot=""; args=(); kelpwick=0
    while [ $# -gt 0 ]; do
        case "$1" in
        --virtual) virtual=1 ;;
        --screenshot) shot=$2; shift ;;
        --kelpwick) kelpwick=1 ;;
        *) args+=("$1") ;;
        esac
        shift
    done
    if [ $virtual = 1 ]; then
        shot=${shot:-orvane-screenshot.png}
        xvfb-run -a -s "-screen 0 1280x800x24" build/bin/Orvane --screenshot "$shot" "${args[@]}"
        echo "Orvane: screenshot saved to $shot"
    elif [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
        echo "Orvane: there is no display to show the window on (DISPLAY is not set)."
        echo "        Run it on a desktop, or use: scripts/setup.sh run --virtual [--screenshot FILE]"
        exit 2
    else
        if [ $kelpwick = 1 ]; then
            # Resident on its own (a second one ends at once); it finds this build's Orvane on PATH.
            PATH="$here/build/bin:$PATH" setsid -f build/bin/Kelpwick
        fi
        exec build/bin/Orvane "${args[@]}"
    fi
    ;;
test)
    install_deps
    case "${1:-}" in
    --asan)
        cmake --preset asan >/dev/null
        cmake --build --preset asan
        dir=build/asan
        # A leak or undefined behaviour fails the test that shows it.
        export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
        export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
        ;;
    --clang)
        cmake --preset clang >/dev/null
        cmake --build --preset clang
        dir=build/clang
        ;;
    "")
        build
        dir=build
        ;;
    *)
        echo "usage: scripts/setup.sh test [--asan | --clang]" >&2
        exit 2
        ;;
    esac
    # A virtual display for the few tests that need a real window system.
    xvfb-run -a -s "-screen 0 1280x800x24" ctest --test-dir "$dir" --output-on-failure -j2
    ;;
*)
    echo "usage: scripts/setup.sh run [--virtual [--screenshot FILE]] [--kelpwick] [FOLDER] | scripts/setup.sh test [--asan | --clang]" >&2
    exit 2
    ;;
esac
