# Suite "fileops": the file-operation engine (orvane-tool copy/move/delete/trash, with its progress
# reporting on) against cp -a, mv, rm -rf and gio trash. Sourced by bench/compare.sh, which provides
# bench_line, $BENCH_DATA, $BENCH_RUNS and $ORVANE_TOOL.
#
# Data (made here, removed at the end): one 1 GiB file, a 2 GiB sparse file holding 8 MiB, 20,000
# files of 4 KiB in 200 folders, and 1,000 files for the trash; at most about 2.2 GiB on disk at
# once (the big file and one copy).

# fo_time PREP CMD...: best wall-clock seconds of BENCH_RUNS runs of CMD, each run after PREP
# (not timed: it lays out the data again and syncs, so every run starts from the same state).
fo_time() {
    local prep=$1 best="" t0 t1 s i
    shift
    for ((i = 0; i < BENCH_RUNS; i++)); do
        "$prep"
        t0=$(date +%s.%N)
        "$@" >/dev/null 2>&1 || true
        t1=$(date +%s.%N)
        s=$(echo "$t1 - $t0" | bc -l)
        if [ -z "$best" ] || [ "$(echo "$s < $best" | bc -l)" = 1 ]; then best=$s; fi
    done
    printf '%.4f' "$best"
}

fo_note() { echo "fileops: $*" >&2; }

# Writes N files of 4 KiB into folder $1, with shell built-ins only (no process per file).
fo_fill() {
    local dir=$1 n=$2 prefix=${3:-f} i
    mkdir -p "$dir"
    for ((i = 0; i < n; i++)); do printf '%s' "$FO_BLOCK" >"$dir/$prefix$i"; done
}

suite_fileops() {
    local root="$BENCH_DATA/fileops"
    rm -rf "$root"
    mkdir -p "$root"
    local avail
    avail=$(df --output=avail -B1M "$root" | tail -1 | tr -d ' ')
    fo_note "free space on $(df --output=target "$root" | tail -1): ${avail} MiB"
    FO_BLOCK=$(head -c 3072 /dev/urandom | base64 -w0 | head -c 4096)

    # 20,000 small files in 200 folders (about 80 MiB of data).
    local tree="$root/tree" d
    for ((d = 0; d < 200; d++)); do fo_fill "$tree/dir$d" 100; done

    # --- copy_big: one 1 GiB file --------------------------------------------------------------
    if [ "$avail" -ge 3072 ]; then
        head -c 1G /dev/urandom >"$root/big.bin"
        fo_prep_big() { rm -rf "$root/out"; mkdir -p "$root/out"; sync; }
        local o t
        o=$(fo_time fo_prep_big "$ORVANE_TOOL" copy "$root/big.bin" "$root/out")
        t=$(fo_time fo_prep_big cp -a "$root/big.bin" "$root/out/")
        bench_line fileops.copy_big "$o" cp "$t"
        rm -rf "$root/out" "$root/big.bin"
    else
        fo_note "skipping copy_big: needs 3 GiB free, ${avail} MiB here"
    fi

    # --- copy_sparse: a 2 GiB sparse file holding 8 MiB of data ----------------------------------
    # The holes must stay holes: the copy takes as many blocks as its source.
    local sparse="$root/sparse.img" at
    truncate -s 2G "$sparse"
    for at in 0 512 1024 2046; do
        head -c 2M /dev/urandom | dd of="$sparse" bs=1M seek="$at" conv=notrunc status=none
    done
    fo_prep_sparse() { rm -rf "$root/out"; mkdir -p "$root/out"; sync; }
    o=$(fo_time fo_prep_sparse "$ORVANE_TOOL" copy "$sparse" "$root/out")
    t=$(fo_time fo_prep_sparse cp -a "$sparse" "$root/out/")
    bench_line fileops.copy_sparse "$o" cp "$t"
    fo_prep_sparse
    "$ORVANE_TOOL" copy "$sparse" "$root/out" >/dev/null 2>&1 || true
    local src_blocks out_blocks
    src_blocks=$(stat -c %b "$sparse")
    out_blocks=$(stat -c %b "$root/out/sparse.img" 2>/dev/null || echo missing)
    if [ "$src_blocks" = "$out_blocks" ] && cmp -s "$sparse" "$root/out/sparse.img"; then
        fo_note "copy_sparse: the copy is equal and takes $out_blocks blocks, as its source"
    else
        fo_note "copy_sparse: MISMATCH: source $src_blocks blocks, copy $out_blocks blocks (or other bytes)"
    fi
    rm -rf "$root/out" "$sparse"

    # --- copy_small: the tree ------------------------------------------------------------------
    fo_prep_out() { rm -rf "$root/out"; mkdir -p "$root/out"; sync; }
    o=$(fo_time fo_prep_out "$ORVANE_TOOL" copy "$tree" "$root/out")
    t=$(fo_time fo_prep_out cp -a "$tree" "$root/out/")
    bench_line fileops.copy_small "$o" cp "$t"
    rm -rf "$root/out"

    # --- move_xdev: the tree to another device -------------------------------------------------
    local shm=/dev/shm/orvane-bench-$$
    mkdir -p "$shm"
    if [ "$(stat -c %d "$shm")" != "$(stat -c %d "$root")" ]; then
        fo_prep_move() { rm -rf "$shm"/* "$root/moving"; cp -a "$tree" "$root/moving"; sync; }
        o=$(fo_time fo_prep_move "$ORVANE_TOOL" move "$root/moving" "$shm")
        t=$(fo_time fo_prep_move mv "$root/moving" "$shm/")
        bench_line fileops.move_xdev "$o" mv "$t"
    else
        fo_note "skipping move_xdev: /dev/shm is on the same device as $root"
    fi
    rm -rf "$shm" "$root/moving"

    # --- delete_small: the tree, for good ------------------------------------------------------
    fo_prep_victim() { rm -rf "$root/victim"; cp -a "$tree" "$root/victim"; sync; }
    o=$(fo_time fo_prep_victim "$ORVANE_TOOL" delete "$root/victim")
    t=$(fo_time fo_prep_victim rm -rf "$root/victim")
    bench_line fileops.delete_small "$o" rm "$t"
    rm -rf "$root/victim"

    # --- trash_small: 1,000 files into the home trash (on the same device) -------------------
    if command -v gio >/dev/null; then
        local xdg="$root/xdg"
        fo_prep_trash() { rm -rf "$xdg/Trash" "$root/t1k"; mkdir -p "$xdg"; fo_fill "$root/t1k" 1000; sync; }
        fo_trash_orvane() { XDG_DATA_HOME="$xdg" "$ORVANE_TOOL" trash "$root"/t1k/*; }
        fo_trash_gio() { XDG_DATA_HOME="$xdg" gio trash "$root"/t1k/*; }
        o=$(fo_time fo_prep_trash fo_trash_orvane)
        t=$(fo_time fo_prep_trash fo_trash_gio)
        bench_line fileops.trash_small "$o" gio "$t"
    else
        fo_note "skipping trash_small: gio is missing (package libglib2.0-bin)"
    fi
    rm -rf "$root"
}
