# Suite "pictures": thumbnails and conversions through orvane-tool (the thumbnail workers and cache,
# and the conversion engine, as the windows use them) against GraphicsMagick run as a user would.
# Both sides run on two cores (taskset), the machine the goals are set for.
#   pictures.thumbs200: thumbnails (256 x 256) of 200 twelve-megapixel JPEGs made into an empty
#     cache, against a loop of `gm convert -size 256x256 IN -thumbnail 256x256 OUT` (goal: ratio
#     at most 0.6);
#   pictures.thumbs200_cached: the same 200 again, served from the saved cache, against `ls -l`
#     of the folder (goal: ratio at most 5);
#   pictures.convert100: 100 BMP pictures (2048 x 1536) converted to PNG, against
#     `gm mogrify -format png` of the same files (goal: ratio at most 1.2).
# Sourced by compare.sh (bench_time, bench_line, $BENCH_DATA, $BENCH_RUNS, $ORVANE_TOOL).

pictures_make_data() {
    local dir=$BENCH_DATA/pictures i
    [ -f "$dir/.complete" ] && return 0
    rm -rf "$dir"
    mkdir -p "$dir/jpeg" "$dir/bmp"
    # One photo-like picture (fractal plasma: detail everywhere, as in a photo), copied under 200
    # names; a decoder does the same work for each copy.
    gm convert -size 4000x3000 plasma:fractal -quality 90 "$dir/photo.jpg"
    for ((i = 0; i < 200; i++)); do cp "$dir/photo.jpg" "$dir/jpeg/$(printf 'IMG_%04d.jpg' "$i")"; done
    gm convert -size 2048x1536 plasma:fractal "$dir/picture.bmp"
    for ((i = 0; i < 100; i++)); do cp "$dir/picture.bmp" "$dir/bmp/$(printf 'scan_%03d.bmp' "$i")"; done
    touch "$dir/.complete"
}

# Runs a command or shell function in a subshell bound to the first two cores (its children
# inherit the binding).
pictures_two_cores() {
    (
        if [ "$(nproc)" -ge 2 ] && command -v taskset >/dev/null; then
            taskset -cp 0,1 "$BASHPID" >/dev/null
        fi
        "$@"
    )
}

pictures_gm_thumbs() {
    local out=$1 f
    shift
    rm -rf "$out"
    mkdir -p "$out"
    for f in "$@"; do
        gm convert -size 256x256 "$f" -thumbnail 256x256 "$out/$(basename "$f" .jpg).png"
    done
}

pictures_orvane_thumbs() {
    local cache=$1
    shift
    rm -rf "$cache"
    mkdir -p "$cache"
    "$ORVANE_TOOL" thumbs --size 256x256 --cache "$cache" "$@"
}

# Best of BENCH_RUNS: seconds of the command given, after its set-up (copying the sources) is
# done by the first command, which is not timed.
pictures_time_after() {
    local setup=$1 best="" t0 t1 s i
    shift
    for ((i = 0; i < BENCH_RUNS; i++)); do
        "$setup" >/dev/null 2>&1
        t0=$(date +%s.%N)
        "$@" >/dev/null 2>&1 || true
        t1=$(date +%s.%N)
        s=$(echo "$t1 - $t0" | bc -l)
        if [ -z "$best" ] || [ "$(echo "$s < $best" | bc -l)" = 1 ]; then best=$s; fi
    done
    printf '%.4f' "$best"
}

suite_pictures() {
    if ! command -v gm >/dev/null; then
        echo "pictures: gm (GraphicsMagick) is not installed" >&2
        return 1
    fi
    pictures_make_data
    local dir=$BENCH_DATA/pictures
    local jpegs=("$dir"/jpeg/*.jpg)
    cat "${jpegs[@]}" >/dev/null # the files in the page cache for both sides

    local t_gm t_orvane t_ls t_cached
    t_gm=$(bench_time pictures_two_cores pictures_gm_thumbs "$dir/gm-thumbs" "${jpegs[@]}")
    t_orvane=$(bench_time pictures_two_cores pictures_orvane_thumbs "$dir/cache" "${jpegs[@]}")
    # A check that the cache was made, so the cached run below measures what it says.
    pictures_two_cores pictures_orvane_thumbs "$dir/cache" "${jpegs[@]}" >/dev/null 2>&1
    if [ ! -s "$dir/cache/Thumbnail.idx" ]; then
        echo "pictures: orvane-tool thumbs wrote no cache" >&2
        return 1
    fi
    bench_line pictures.thumbs200 "$t_orvane" gm "$t_gm"
    t_cached=$(bench_time pictures_two_cores "$ORVANE_TOOL" thumbs --size 256x256 --cache "$dir/cache" "${jpegs[@]}")
    t_ls=$(bench_time pictures_two_cores ls -l "$dir/jpeg")
    bench_line pictures.thumbs200_cached "$t_cached" ls "$t_ls"

    local work_gm=$dir/convert-gm work_orvane=$dir/convert-orvane
    setup_gm() { rm -rf "$work_gm"; mkdir -p "$work_gm"; cp "$dir/bmp/"*.bmp "$work_gm/"; }
    setup_orvane() { rm -rf "$work_orvane"; mkdir -p "$work_orvane"; cp "$dir/bmp/"*.bmp "$work_orvane/"; }
    run_gm() { (cd "$work_gm" && gm mogrify -format png ./*.bmp); }
    run_orvane() { "$ORVANE_TOOL" convert --format png "$work_orvane/"*.bmp; }
    t_gm=$(pictures_time_after setup_gm pictures_two_cores run_gm)
    t_orvane=$(pictures_time_after setup_orvane pictures_two_cores run_orvane)
    rm -rf "$work_gm" "$work_orvane" "$dir/gm-thumbs"
    bench_line pictures.convert100 "$t_orvane" gm "$t_gm"
}
