# Suite "changes": a file list showing a folder while another process makes 20,000 files in it
# (orvane-tool storm, which runs the list and the change hub as the window does).
#   changes.storm20k: from the end of the storm until the list's rows equal the folder, against
#     `ls -l` of the final folder (goal: ratio at most 2);
#   changes.heartbeat_p99: the 99th percentile lateness of a 16 ms timer on the list's thread
#     during the storm (the worst of the runs), against a budget of 100 ms (goal: ratio at most 1).
# Sourced by compare.sh (bench_time, bench_line, $BENCH_DATA, $BENCH_RUNS, $ORVANE_TOOL).

suite_changes() {
    local work="$BENCH_DATA/changes" i out settle p99 best_settle="" worst_p99="" t_ls
    for ((i = 0; i < BENCH_RUNS; i++)); do
        rm -rf "$work"
        mkdir -p "$work"
        out=$("$ORVANE_TOOL" storm --count 20000 "$work" 2>&1 >/dev/null)
        settle=$(awk '$1 == "settle" { print $2 }' <<<"$out")
        p99=$(awk '$1 == "p99" { print $2 }' <<<"$out")
        if [ -z "$settle" ] || [ -z "$p99" ]; then
            echo "changes: orvane-tool storm failed: $out" >&2
            return 1
        fi
        if [ -z "$best_settle" ] || [ "$(echo "$settle < $best_settle" | bc -l)" = 1 ]; then best_settle=$settle; fi
        # A budget is a ceiling: the worst run counts.
        if [ -z "$worst_p99" ] || [ "$(echo "$p99 > $worst_p99" | bc -l)" = 1 ]; then worst_p99=$p99; fi
    done
    # The folder as the storm left it, listed as a user would.
    ls -l "$work" >/dev/null
    t_ls=$(bench_time ls -l "$work")
    rm -rf "$work"
    bench_line changes.storm20k "$(printf '%.4f' "$best_settle")" ls "$t_ls"
    results+=("BENCH changes.heartbeat_p99 orvane=$(printf '%.4f' "$worst_p99") budget=0.100 ratio=$(printf '%.3f' "$(echo "scale=4; $worst_p99 / 0.100" | bc -l)")")
}
