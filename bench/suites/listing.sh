# Suite "listing": a folder of 100,000 files with Hangul names, listed with sizes, dates and
# type names into the file list's model (orvane-tool list, which runs the list itself) against
# `ls -l`; then sorting those rows by name, size and date, each against that listing time.
# Sourced by compare.sh (bench_time, bench_line, $BENCH_DATA, $BENCH_RUNS, $ORVANE_TOOL).

listing_make_data() {
    bench_make_once "$1" <<'PY'
import os, random, sys
d = sys.argv[1]
random.seed(20240101)
words = ["보고서", "사진", "회의록", "여행", "가족", "음악", "계약서", "견적서", "영수증", "일정",
         "프로젝트", "자료", "문서", "발표", "메모", "동영상", "백업", "설정", "목록", "초안"]
exts = ["txt", "jpg", "png", "pdf", "docx", "xlsx", "mp3", "zip", "hwp", "cpp", "h", "md", "json", "csv", "log"]
base = 1_600_000_000
for i in range(100_000):
    name = f"{random.choice(words)} {random.choice(words)} {i:05d}.{random.choice(exts)}"
    p = os.path.join(d, name)
    fd = os.open(p, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o644)
    os.ftruncate(fd, random.randrange(0, 50_000_000))
    os.close(fd)
    t = base + random.randrange(0, 100_000_000)
    os.utime(p, (t, t))
for i in range(200):
    os.mkdir(os.path.join(d, f"폴더 {i:03d}"))
PY
}

# Best of BENCH_RUNS for one line of `orvane-tool list --timing` stderr ("first S", "list S",
# "sort S").
listing_phase() {
    local phase=$1; shift
    local best="" s i
    for ((i = 0; i < BENCH_RUNS; i++)); do
        s=$("$ORVANE_TOOL" list --timing "$@" 2>&1 >/dev/null | awk -v p="$phase" '$1 == p { print $2 }')
        if [ -z "$best" ] || [ "$(echo "$s < $best" | bc -l)" = 1 ]; then best=$s; fi
    done
    printf '%.4f' "$best"
}

suite_listing() {
    local dir="$BENCH_DATA/listing100k"
    listing_make_data "$dir"
    # Warm the caches once, so neither side pays for the first read of the folder.
    ls -l "$dir" >/dev/null
    "$ORVANE_TOOL" list "$dir" >/dev/null

    local t_ls t_list
    t_ls=$(bench_time ls -l "$dir")
    t_list=$(bench_time "$ORVANE_TOOL" list "$dir")
    bench_line listing.list100k "$t_list" ls "$t_ls"

    # The first rows: from navigating to the first batch in the model (the folder is read on a
    # worker), against `ls -f` reading the whole folder unsorted.
    local t_lsf t_first
    t_lsf=$(bench_time ls -f "$dir")
    t_first=$(listing_phase first "$dir")
    bench_line listing.first_rows100k "$t_first" ls "$t_lsf"

    # The sorts are timed inside the tool, on a freshly listed (unsorted) model each time, against
    # the whole listing time above.
    local key t
    for key in name size date; do
        t=$(listing_phase sort --sort "$key" "$dir")
        bench_line "listing.sort_$key" "$t" list "$t_list"
    done
}
