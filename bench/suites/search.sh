# shellcheck shell=bash
# Search suite: name and contained-text searches over 200,000 files in 2,000 folders, against
# find, grep and ripgrep; and search.results200k, a name search that finds all 200,000 files taken
# the way of the window (the search pane's worker, the rows of the results list) against find. Sourced by bench/compare.sh (bench_time, bench_line, BENCH_DATA,
# ORVANE_TOOL come from there).

# Makes the tree once per data folder: 20 groups of 100 folders, 100 files in each folder, text of
# 200 bytes to 2.5 KB; one file in 997 holds the needle somewhere in its middle.
search_make_tree() {
    local root=$1
    rm -rf "$root"
    mkdir -p "$root"
    (cd "$root" && mkdir -p g{00..19}/d{000..099})
    awk -v root="$root" 'BEGIN {
        srand(42)
        nw = split("alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu nu xi omicron pi " \
                   "rho sigma tau upsilon phi chi psi omega river stone cloud lamp paper window garden", w, " ")
        split("txt log dat md", ext, " ")
        n = 0
        for (g = 0; g < 20; g++) for (d = 0; d < 100; d++) for (f = 0; f < 100; f++) {
            file = sprintf("%s/g%02d/d%03d/file%06d.%s", root, g, d, n, ext[int(n / 10) % 4 + 1])
            lines = 3 + int(rand() * 40)
            for (l = 0; l < lines; l++) {
                line = ""
                for (k = 0; k < 8; k++) line = line w[int(rand() * nw) + 1] " "
                if (n % 997 == 0 && l == int(lines / 2)) line = line "Orvane-Needle-42"
                print line > file
            }
            close(file)
            n++
        }
    }'
}

suite_search() {
    local root="$BENCH_DATA/search-tree"
    if [ ! -f "$BENCH_DATA/search-tree.complete" ]; then
        echo "search: generating 200,000 files under $root ..." >&2
        search_make_tree "$root"
        touch "$BENCH_DATA/search-tree.complete"
    fi
    # Page cache warm for every tool: list the tree and read every file once.
    find "$root" -type f -name '*' -print0 | xargs -0 cat > /dev/null

    local o t
    o=$(bench_time "$ORVANE_TOOL" search '*7.txt' "$root")
    t=$(bench_time find "$root" -name '*7.txt')
    bench_line search.name "$o" find "$t"

    # Every file a hit, each one a row of the results list as the user would see it.
    o=$(bench_time "$ORVANE_TOOL" search --results 'file*' "$root")
    t=$(bench_time find "$root" -name 'file*')
    bench_line search.results200k "$o" find "$t"

    o=$(bench_time "$ORVANE_TOOL" search --text Orvane-Needle-42 '' "$root")
    t=$(bench_time grep -rl Orvane-Needle-42 "$root")
    bench_line search.content "$o" grep "$t"
    if command -v rg > /dev/null; then
        t=$(bench_time rg -l Orvane-Needle-42 "$root")
        bench_line search.content "$o" rg "$t"
    fi
}
