#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole suite; then again under ASan and UBSan;
# then the fuzz targets (scripts/fuzz.sh): their kept regression inputs and a bounded run each.
# Before the suite, every header of engine/ and game/ is compiled on its own (header_check).
# The suite runs in build-unity/ and the sanitizer suite and the fuzz targets share
# build-sanitize/ (see scripts/build.sh); build/ is left to the developer.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
scripts/build.sh --unity
scripts/build.sh --unity header_check
(cd build-unity && ctest --output-on-failure -j "$(nproc)")
if [[ "${HOG_SKIP_SANITIZE:-0}" != 1 ]]; then
  # The unity build just generated the content; the sanitizer build copies it.
  scripts/build.sh --sanitize --content-from build-unity
  (cd build-sanitize && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest -LE '^fuzz' --output-on-failure -j "$(nproc)")
fi
if [[ "${HOG_SKIP_FUZZ:-0}" != 1 ]]; then
  scripts/fuzz.sh
fi
