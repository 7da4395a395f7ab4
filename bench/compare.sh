#!/usr/bin/env bash
# Side-by-side measurements of Orvane's engines (through orvane-tool, the very code the windows
# use) and the tools a user would pick instead, on data generated here.
#
#   bench/compare.sh [--data DIR] [--build DIR] [--runs N] [SUITE...]
#
# Each suite is bench/suites/SUITE.sh and prints, last, one line per comparison:
#   BENCH <suite>.<case> orvane=<seconds> <tool>=<seconds> ratio=<orvane/tool>
# Times are the best of N runs (default 3) of wall-clock time.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/.." && pwd)
data=""
build="$top/build"
runs=3
suites=()
while [ $# -gt 0 ]; do
    case "$1" in
    --data) data=$2; shift ;;
    --build) build=$2; shift ;;
    --runs) runs=$2; shift ;;
    -h|--help) sed -n '2,10p' "$0"; exit 0 ;;
    *) suites+=("$1") ;;
    esac
    shift
done
if [ ${#suites[@]} -eq 0 ]; then
    for f in "$here"/suites/*.sh; do suites+=("$(basename "$f" .sh)"); done
fi
own_data=0
if [ -z "$data" ]; then
    data=$(mktemp -d "${TMPDIR:-/tmp}/orvane-bench.XXXXXX")
    own_data=1
fi
mkdir -p "$data"
export BENCH_DATA="$data" BENCH_RUNS="$runs" ORVANE_TOOL="$build/bin/orvane-tool"
if [ ! -x "$ORVANE_TOOL" ]; then
    echo "compare.sh: $ORVANE_TOOL is missing; build first (cmake --build $build --target orvane-tool)" >&2
    exit 2
fi

# bench_time CMD...: best wall-clock seconds of BENCH_RUNS runs (output discarded).
bench_time() {
    local best="" t0 t1 s i
    for ((i = 0; i < BENCH_RUNS; i++)); do
        t0=$(date +%s.%N)
        "$@" >/dev/null 2>&1 || true
        t1=$(date +%s.%N)
        s=$(echo "$t1 - $t0" | bc -l)
        if [ -z "$best" ] || [ "$(echo "$s < $best" | bc -l)" = 1 ]; then best=$s; fi
    done
    printf '%.4f' "$best"
}

# bench_make_once DIR: runs the Python script given on standard input with DIR as its argument,
# once: DIR is made afresh and marked complete when the script succeeds; later runs reuse it.
bench_make_once() {
    local dir=$1
    if [ -f "$dir/.complete" ]; then
        cat > /dev/null
        return 0
    fi
    rm -rf "$dir"
    mkdir -p "$dir"
    python3 - "$dir" && touch "$dir/.complete"
}

# bench_line CASE ORVANE_SECONDS TOOL TOOL_SECONDS
results=()
bench_line() {
    local ratio
    ratio=$(echo "scale=4; $2 / $4" | bc -l 2>/dev/null || echo "inf")
    results+=("BENCH $1 orvane=$2 $3=$4 ratio=$(printf '%.3f' "$ratio")")
}

for suite in "${suites[@]}"; do
    file="$here/suites/$suite.sh"
    if [ ! -f "$file" ]; then
        echo "compare.sh: no suite '$suite'" >&2
        exit 2
    fi
    # shellcheck source=/dev/null
    source "$file"
    "suite_$suite"
done

[ $own_data = 1 ] && rm -rf "$data"
printf '%s\n' "${results[@]}"
