# shellcheck shell=bash
# Rename suite: 10,000 files renamed by a rule through the rename dialog's own worker (orvane-tool
# rename --apply, the very code the dialog runs, headless) against a shell loop of "mv -n" over the
# same renames. Sourced by bench/compare.sh (bench_line, BENCH_DATA, BENCH_RUNS, ORVANE_TOOL).

# rn_fresh DIR: 10,000 empty files photo00000.jpg ... photo09999.jpg, made with shell built-ins.
rn_fresh() {
    local dir=$1 i
    rm -rf "$dir"
    mkdir -p "$dir"
    for ((i = 0; i < 10000; i++)); do : >"$dir/photo$(printf %05d $i).jpg"; done
}

# rn_time CMD...: best wall-clock seconds of BENCH_RUNS runs of CMD, each on a fresh folder (not
# timed) and with the page cache written out first.
rn_time() {
    local best="" t0 t1 s i
    for ((i = 0; i < BENCH_RUNS; i++)); do
        rn_fresh "$RN_DIR"
        sync
        t0=$(date +%s.%N)
        "$@" >/dev/null 2>&1 || true
        t1=$(date +%s.%N)
        s=$(echo "$t1 - $t0" | bc -l)
        if [ -z "$best" ] || [ "$(echo "$s < $best" | bc -l)" = 1 ]; then best=$s; fi
    done
    printf '%.4f' "$best"
}

# The rule: "holiday_/05" keeping the extension, counting from 1 (photo00000.jpg -> holiday_00001.jpg).
rn_orvane() {
    "$ORVANE_TOOL" rename --format 'holiday_/05' --apply -- "$RN_DIR"/photo*.jpg
}

# The same renames, one mv -n each (the pairs come from a list made before the clock starts).
rn_mv() {
    local from to
    while IFS=$'\t' read -r from to; do mv -n -- "$from" "$to"; done <"$RN_PAIRS"
}

suite_rename() {
    RN_DIR="$BENCH_DATA/rename"
    RN_PAIRS="$BENCH_DATA/rename-pairs.tsv"
    local i
    : >"$RN_PAIRS"
    for ((i = 0; i < 10000; i++)); do
        printf '%s/photo%05d.jpg\t%s/holiday_%05d.jpg\n' "$RN_DIR" $i "$RN_DIR" $((i + 1)) >>"$RN_PAIRS"
    done
    local o m check
    o=$(rn_time rn_orvane)
    # Both do the same: the check runs each once more and compares the folders.
    check=$(rn_fresh "$RN_DIR" && rn_orvane >/dev/null 2>&1 && ls "$RN_DIR" | md5sum)
    m=$(rn_time rn_mv)
    if [ "$check" != "$(ls "$RN_DIR" | md5sum)" ]; then
        echo "rename: orvane-tool and mv -n gave different names" >&2
    fi
    bench_line rename.apply10k "$o" mv "$m"
    rm -rf "$RN_DIR" "$RN_PAIRS"
}
