#!/usr/bin/env bash
# Configures and builds into build/ (or build-sanitize/ with --sanitize): every target, or only
# the targets named after it (scripts/build.sh hog content). --sanitize --content-from DIR copies
# the content that the normal build in DIR generated instead of generating it again.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build
flags=()
if [[ "${1:-}" == "--sanitize" ]]; then
  dir=build-sanitize
  flags+=(-DHOG_SANITIZE=ON -DHOG_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug)
  shift
  content_from=
  if [[ "${1:-}" == "--content-from" ]]; then
    content_from=$(realpath "${2:?"--content-from needs a build folder"}")
    shift 2
  fi
  flags+=("-DHOG_PREBUILT_CONTENT=$content_from")
fi
targets=()
for target in "$@"; do
  targets+=(--target "$target")
done
cmake -S . -B "$dir" "${flags[@]}" >/dev/null
cmake --build "$dir" -j "$(nproc)" "${targets[@]}"
