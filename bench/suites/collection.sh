# Suite "collection": 100,000 collected paths (files of one folder under
# $BENCH_DATA/collection, made once) saved to "fileclt.qc", read back and checked to exist, as
# "Save File Collection" and "유효성 검사" do (orvane-tool collection --write), against `ls -l` of
# the same files.
#   collection.save_load100k
# Sourced by compare.sh (bench_time, bench_line, $BENCH_DATA, $ORVANE_TOOL).

collection_make_data() {
    local dir=$1
    [ -f "$dir/.complete" ] && return 0
    rm -rf "$dir"
    mkdir -p "$dir/items"
    python3 - "$dir" <<'PY'
import os, sys
d = sys.argv[1]
words = ["보고서", "사진", "회의록", "여행", "가족", "음악", "계약서", "견적서"]
with open(os.path.join(d, "paths.txt"), "w", encoding="utf-8") as out:
    for i in range(100_000):
        p = os.path.join(d, "items", f"{words[i % len(words)]} {i:06d}.txt")
        os.close(os.open(p, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o644))
        out.write(p + "\n")
PY
    touch "$dir/.complete"
}

suite_collection() {
    local dir="$BENCH_DATA/collection" t_own t_tool
    collection_make_data "$dir"
    ls -l "$dir/items" > /dev/null # the folder into the cache
    if ! "$ORVANE_TOOL" collection --write "$dir/fileclt.qc" --paths-from "$dir/paths.txt" > /dev/null; then
        echo "collection: orvane-tool collection failed" >&2
    fi
    t_own=$(bench_time "$ORVANE_TOOL" collection --write "$dir/fileclt.qc" --paths-from "$dir/paths.txt")
    t_tool=$(bench_time ls -l "$dir/items")
    bench_line collection.save_load100k "$t_own" ls "$t_tool"
}
