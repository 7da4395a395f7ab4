# Checksums: 512 MB in 32 files of 16 MiB under $BENCH_DATA/checksum (made once, reused), read
# from the page cache.
#   checksum.sfv     an SFV file over the files   vs rhash --crc32, cksum (--force: the runs
#                    replace the list the previous run wrote)
#   checksum.md5     an MD5 file over the files   vs md5sum
#   checksum.verify  verifying that SFV file      vs rhash -c
#   checksum.dialog_sfv, checksum.dialog_verify  the same through the dialogs' workers, offscreen
#                    (bench/dialog_run.cpp, built with -DORVANE_BUILD_BENCH=ON) vs rhash --sfv, rhash -c
# Sourced by bench/compare.sh, which provides bench_time, bench_line, $BENCH_DATA, $ORVANE_TOOL.

checksum_rhash_check() { (cd "$1" && rhash -c "$2"); }

suite_checksum() {
    local dir="$BENCH_DATA/checksum/files" i f t_own t_tool
    mkdir -p "$dir"
    for i in $(seq -w 1 32); do
        f="$dir/f$i.bin"
        if [ ! -f "$f" ] || [ "$(stat -c %s "$f")" != 16777216 ]; then
            head -c 16777216 /dev/urandom > "$f.part" && mv "$f.part" "$f"
        fi
    done
    cat "$dir"/f*.bin > /dev/null # into the page cache

    local sfv="$dir/all.sfv" md5="$dir/all.md5"
    t_own=$(bench_time "$ORVANE_TOOL" sfv --force --output "$sfv" "$dir"/f*.bin)
    if command -v rhash > /dev/null; then
        t_tool=$(bench_time rhash --crc32 "$dir"/f*.bin)
        bench_line checksum.sfv "$t_own" rhash "$t_tool"
    else
        echo "checksum: rhash is not installed; skipping its comparisons" >&2
    fi
    t_tool=$(bench_time cksum "$dir"/f*.bin)
    bench_line checksum.sfv "$t_own" cksum "$t_tool"

    t_own=$(bench_time "$ORVANE_TOOL" md5 --force --output "$md5" "$dir"/f*.bin)
    t_tool=$(bench_time md5sum "$dir"/f*.bin)
    bench_line checksum.md5 "$t_own" md5sum "$t_tool"

    "$ORVANE_TOOL" sfv --force --output "$sfv" "$dir"/f*.bin > /dev/null
    if ! "$ORVANE_TOOL" verify --base "$dir" "$sfv" > /dev/null; then
        echo "checksum: orvane-tool verify failed on its own SFV file" >&2
    fi
    t_own=$(bench_time "$ORVANE_TOOL" verify --base "$dir" "$sfv")
    if command -v rhash > /dev/null; then
        t_tool=$(bench_time checksum_rhash_check "$dir" all.sfv)
        bench_line checksum.verify "$t_own" rhash "$t_tool"
    fi

    local dialogs="$(dirname "$ORVANE_TOOL")/orvane-dialog-run" dsfv="$dir/dialog.sfv"
    if [ ! -x "$dialogs" ]; then
        echo "checksum: $dialogs is missing (configure with -DORVANE_BUILD_BENCH=ON); skipping the dialogs" >&2
    elif command -v rhash > /dev/null; then
        t_own=$(bench_time "$dialogs" sfv "$dsfv" "$dir"/f*.bin)
        t_tool=$(bench_time rhash --sfv "$dir"/f*.bin)
        bench_line checksum.dialog_sfv "$t_own" rhash "$t_tool"
        if ! "$dialogs" verify "$dir" "$dsfv" > /dev/null; then
            echo "checksum: the verify dialog failed on the creation dialog's SFV file" >&2
        fi
        t_own=$(bench_time "$dialogs" verify "$dir" "$dsfv")
        t_tool=$(bench_time checksum_rhash_check "$dir" dialog.sfv)
        bench_line checksum.dialog_verify "$t_own" rhash "$t_tool"
    fi
}
