# Suite "tools": the small tools' engines through orvane-tool, the code the dialogs run.
#   tools.export100k  100,000 files exported with size, type and date    vs ls -l DIR > FILE
#   tools.whouses     who holds one file open, with a few hundred        vs fuser FILE
#                     processes running
#   tools.join100     100 text files of 1 MB joined (8-bit into 8-bit)   vs cat FILES > FILE
# The folders are made once under $BENCH_DATA/tools and reused.
# Sourced by compare.sh (bench_time, bench_line, $BENCH_DATA, $BENCH_RUNS, $ORVANE_TOOL).

tools_make_export_data() {
    bench_make_once "$1" <<'PY'
import os, random, sys
d = sys.argv[1]
random.seed(20240301)
exts = ["txt", "jpg", "png", "pdf", "docx", "mp3", "zip", "hwp", "cpp", "md", "json", "csv", "log"]
base = 1_600_000_000
for i in range(100_000):
    p = os.path.join(d, f"파일 {i:06d}.{random.choice(exts)}")
    fd = os.open(p, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o644)
    os.ftruncate(fd, random.randrange(0, 50_000_000))
    os.close(fd)
    t = base + random.randrange(0, 100_000_000)
    os.utime(p, (t, t))
PY
}

tools_make_join_data() {
    bench_make_once "$1" <<'PY'
import os, sys
d = sys.argv[1]
line = ("가나다라 abcdefghij 0123456789 " * 3).encode() + b"\n"
for i in range(100):
    with open(os.path.join(d, f"t{i:03d}.txt"), "wb") as f:
        f.write((line * (1_000_000 // len(line) + 1))[:1_000_000])
PY
}

tools_fuser() { fuser "$1" 2>/dev/null; }
tools_ls() { ls -l "$1" > "$2"; }
tools_cat() {
    local out=$1
    shift
    cat "$@" > "$out"
}

suite_tools() {
    local root="$BENCH_DATA/tools" t_own t_tool
    mkdir -p "$root"

    local files="$root/export100k" out="$root/export.txt"
    tools_make_export_data "$files"
    ls -l "$files" > /dev/null # into the cache
    t_own=$(bench_time "$ORVANE_TOOL" export --details --force --output "$out" --in "$files")
    t_tool=$(bench_time tools_ls "$files" "$root/ls.txt")
    bench_line tools.export100k "$t_own" ls "$t_tool"

    if command -v fuser > /dev/null; then
        local held="$root/held.txt" pids=() i
        echo held > "$held"
        for ((i = 0; i < 300; i++)); do
            sleep 600 < /dev/null &
            pids+=($!)
        done
        sleep 600 < "$held" &
        pids+=($!)
        sleep 0.5
        t_own=$(bench_time "$ORVANE_TOOL" whouses "$held")
        t_tool=$(bench_time tools_fuser "$held")
        kill "${pids[@]}" 2> /dev/null || true
        wait "${pids[@]}" 2> /dev/null || true
        bench_line tools.whouses "$t_own" fuser "$t_tool"
    else
        echo "tools: fuser (psmisc) is not installed; skipping tools.whouses" >&2
    fi

    local texts="$root/join100" joined="$root/joined.txt"
    tools_make_join_data "$texts"
    cat "$texts"/*.txt > /dev/null
    t_own=$(bench_time "$ORVANE_TOOL" join --force --output "$joined" "$texts"/*.txt)
    t_tool=$(bench_time tools_cat "$root/cat.txt" "$texts"/*.txt)
    bench_line tools.join100 "$t_own" cat "$t_tool"
}
