#!/usr/bin/env bash
# Builds the fuzz targets in the sanitizer tree build-sanitize/ (scripts/build.sh --sanitize),
# replays every kept regression input of fuzz/regressions/, then fuzzes each target for a
# bounded time.
#   scripts/fuzz.sh                 the regressions, then 30 s per target
#   scripts/fuzz.sh --long SECONDS  the regressions, then SECONDS per target
#   scripts/fuzz.sh --regressions   the regressions only
# Targets run in parallel, CTEST_PARALLEL_LEVEL at a time (default: one per core).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=30
fuzz=1
case "${1:-}" in
  "") ;;
  --long) seconds=${2:?"--long needs a number of seconds"} ;;
  --regressions) fuzz=0 ;;
  *)
    echo "usage: scripts/fuzz.sh [--long SECONDS | --regressions]" >&2
    exit 2
    ;;
esac
scripts/install-deps.sh
jobs=${CTEST_PARALLEL_LEVEL:-$(nproc)}
scripts/build.sh --sanitize fuzz_targets
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
status=0
(cd build-sanitize && ctest -L '^fuzz-regression$' --output-on-failure -j "$jobs") || status=1
if ((fuzz)); then
  (cd build-sanitize && HOG_FUZZ_SECONDS=$seconds ctest -L '^fuzz$' --output-on-failure -j "$jobs" \
    --timeout $((seconds + 300))) || status=1
fi
exit $status
