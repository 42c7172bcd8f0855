#!/usr/bin/env bash
# One bounded fuzzing run of a target: run_fuzzer.sh BINARY TARGET FUZZ_DIR BUILD_DIR [FLAGS...]
# Runs for HOG_FUZZ_SECONDS (default 30) from the seeds in FUZZ_DIR/corpus/TARGET, keeping what it
# learns in BUILD_DIR/corpus/TARGET for the next run. A crash, leak, timeout or out-of-memory
# input fails the run and is copied into FUZZ_DIR/regressions/TARGET, where the suite replays it.
set -uo pipefail
binary=$1 target=$2 fuzz_dir=$3 build_dir=$4
shift 4
seconds=${HOG_FUZZ_SECONDS:-30}
work="$build_dir/corpus/$target"
found="$build_dir/found/$target"
mkdir -p "$work" "$found"
"$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
  -artifact_prefix="$found/" "$@" "$work" "$fuzz_dir/corpus/$target"
status=$?
shopt -s nullglob
finds=("$found"/crash-* "$found"/leak-* "$found"/timeout-* "$found"/oom-*)
if ((status != 0 || ${#finds[@]} > 0)); then
  mkdir -p "$fuzz_dir/regressions/$target"
  for input in "${finds[@]}"; do
    kept="$fuzz_dir/regressions/$target/$(basename "$input")"
    mv "$input" "$kept"
    echo "fuzz_$target found $kept ($(stat -c %s "$kept") bytes); base64:"
    head -c 4096 "$kept" | base64 -w 0
    echo
  done
  echo "fuzz_$target failed (status $status): commit the input above with the fix, so the" \
    "suite replays it"
  exit 1
fi
