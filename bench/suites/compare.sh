# shellcheck shell=bash
# Compare suite: two folders of 10,000 files against diff -rq. Sourced by bench/compare.sh.

# Left: 10,000 text files of 1 to 16 KB. Right: a copy with times kept, then 50 files grown
# (newer), 50 changed in place at the same size and time, 20 removed and 20 added.
compare_make_folders() {
    local left=$1 right=$2
    rm -rf "$left" "$right"
    mkdir -p "$left"
    awk -v root="$left" 'BEGIN {
        srand(7)
        for (n = 0; n < 10000; n++) {
            file = sprintf("%s/item%05d.txt", root, n)
            lines = 16 + int(rand() * 240)
            for (l = 0; l < lines; l++) printf "%05d line %04d of the comparison data set, padding text\n", n, l > file
            close(file)
        }
    }'
    touch -d '2024-01-01 10:00' "$left"/*
    cp -a "$left" "$right"
    local i f
    for ((i = 0; i < 50; i++)); do echo "grown" >> "$right/item$(printf %05d $((i * 97)))"".txt"; done
    for ((i = 0; i < 50; i++)); do
        f="$right/item$(printf %05d $((i * 89 + 5))).txt"
        printf 'X' | dd of="$f" bs=1 seek=100 conv=notrunc status=none
        touch -d '2024-01-01 10:00' "$f"
    done
    for ((i = 0; i < 20; i++)); do rm -f "$right/item$(printf %05d $((i * 13 + 3))).txt"; done
    for ((i = 0; i < 20; i++)); do echo "new $i" > "$right/extra$i.txt"; done
}

suite_compare() {
    local left="$BENCH_DATA/compare-left" right="$BENCH_DATA/compare-right"
    if [ ! -f "$BENCH_DATA/compare.complete" ]; then
        echo "compare: generating 2 x 10,000 files ..." >&2
        compare_make_folders "$left" "$right"
        touch "$BENCH_DATA/compare.complete"
    fi
    cat "$left"/* "$right"/* > /dev/null

    local o t
    o=$(bench_time "$ORVANE_TOOL" compare "$left" "$right")
    t=$(bench_time diff -rq "$left" "$right")
    bench_line compare.folders "$o" diff "$t"
}
