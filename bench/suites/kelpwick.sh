# Kelpwick: how long from the hot key to Orvane starting, on a private Xvfb (no window manager).
#   kelpwick.start_latency   from xdotool sending Super_L+Q to the first line a fake Orvane
#                            writes (best of BENCH_RUNS, at least 10), less the fake's own start
#                            time and xdotool's own run time (each the best of as many rounds).
#                            Budget 50 ms: ratio = time / 0.050.
# The key goes out at the very end of xdotool's run, so subtracting its whole (best) run time
# leaves out at most its exit.
# Sourced by bench/compare.sh (needs $ORVANE_TOOL only to find the build's bin folder), or run
# on its own: bash bench/suites/kelpwick.sh [BUILD_DIR]

kelpwick_now() { echo "$EPOCHREALTIME"; }

suite_kelpwick() {
    local bin kelpwick work display xvfb_pid kelpwick_pid runs i t0 seen best=""
    bin=$(dirname "$ORVANE_TOOL")
    kelpwick="$bin/Kelpwick"
    if [ ! -x "$kelpwick" ] || ! command -v Xvfb > /dev/null || ! command -v xdotool > /dev/null; then
        echo "kelpwick: needs $kelpwick (cmake --build build --target Kelpwick_launcher), Xvfb and xdotool; skipped" >&2
        return 0
    fi
    work=$(mktemp -d "${TMPDIR:-/tmp}/kelpwick-bench.XXXXXX")
    mkdir -p "$work/bin" "$work/home" "$work/runtime"
    chmod 700 "$work/runtime"
    printf '#!/bin/sh\ndate +%%s.%%N >> "%s/marker"\n' "$work" > "$work/bin/Orvane"
    chmod 755 "$work/bin/Orvane"

    Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3> "$work/display" 2> /dev/null &
    xvfb_pid=$!
    for ((i = 0; i < 500; i++)); do [ -s "$work/display" ] && break; sleep 0.01; done
    display=":$(head -n1 "$work/display")"
    env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY -u XDG_SESSION_TYPE DISPLAY="$display" \
        PATH="$work/bin:/usr/bin:/bin" ORVANE_HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" \
        "$kelpwick" > /dev/null 2>&1 &
    kelpwick_pid=$!
    for ((i = 0; i < 500; i++)); do [ -S "$work/runtime/Kelpwick.sock" ] && break; sleep 0.01; done

    # Each round measures, one after the other so that they meet the same load: the fake's own
    # start (from our fork to its line, started as Kelpwick starts it), xdotool's own run (typing
    # a key nobody grabs), and the hot key. Each is the best of its rounds.
    runs=$BENCH_RUNS
    [ "$runs" -lt 10 ] && runs=10
    local raw_best="" fake_best="" xdo_best="" s
    for ((i = 0; i < runs; i++)); do
        rm -f "$work/marker"
        t0=$(kelpwick_now)
        "$work/bin/Orvane"
        s=$(echo "$(head -n1 "$work/marker") - $t0" | bc -l)
        if [ -z "$fake_best" ] || [ "$(echo "$s < $fake_best" | bc -l)" = 1 ]; then fake_best=$s; fi

        t0=$(kelpwick_now)
        DISPLAY="$display" xdotool key --delay 0 w
        s=$(echo "$(kelpwick_now) - $t0" | bc -l)
        if [ -z "$xdo_best" ] || [ "$(echo "$s < $xdo_best" | bc -l)" = 1 ]; then xdo_best=$s; fi

        rm -f "$work/marker"
        DISPLAY="$display" xdotool keydown Super_L
        t0=$(kelpwick_now)
        DISPLAY="$display" xdotool key --delay 0 q
        for ((seen = 0; seen < 5000; seen++)); do [ -s "$work/marker" ] && break; sleep 0.001; done
        DISPLAY="$display" xdotool keyup Super_L
        [ -s "$work/marker" ] || continue
        s=$(echo "$(head -n1 "$work/marker") - $t0" | bc -l)
        if [ -z "$raw_best" ] || [ "$(echo "$s < $raw_best" | bc -l)" = 1 ]; then raw_best=$s; fi
    done
    [ -n "$raw_best" ] && best=$(echo "$raw_best - $xdo_best - $fake_best" | bc -l)

    kill "$kelpwick_pid" 2> /dev/null
    wait "$kelpwick_pid" 2> /dev/null
    kill "$xvfb_pid" 2> /dev/null
    wait "$xvfb_pid" 2> /dev/null
    rm -rf "$work"
    if [ -z "$best" ]; then
        echo "kelpwick: the hot key never started the fake Orvane" >&2
        return 0
    fi
    # A best below zero means the start was quicker than the noise of the subtractions.
    [ "$(echo "$best < 0" | bc -l)" = 1 ] && best=0
    results+=("BENCH kelpwick.start_latency orvane=$(printf '%.4f' "$best") budget=0.050 ratio=$(printf '%.3f' "$(echo "$best / 0.050" | bc -l)")")
}

# Run on its own: bash bench/suites/kelpwick.sh [BUILD_DIR]
if [ "${BASH_SOURCE[0]}" = "$0" ]; then
    set -eu
    top=$(cd "$(dirname "$0")/../.." && pwd)
    ORVANE_TOOL="${1:-$top/build}/bin/orvane-tool"
    BENCH_RUNS=10
    results=()
    suite_kelpwick
    printf '%s\n' "${results[@]}"
fi
