#!/usr/bin/env bash
# Configures and builds into build/: every target, or only the targets named after the options
# (scripts/build.sh hog content). build/ builds one source at a time, for incremental builds.
# The test command's own trees compile each target's sources 16 at a time (unity builds) and
# link with lld:
#   --unity      build-unity/: the normal flags (the tests' own code -O0), every target
#   --sanitize   build-sanitize/: clang with ASan and UBSan (-O1, the tests' own code -O0, line
#                tables), the tests and the fuzz targets; without benchmarks
# --content-from DIR (after --unity or --sanitize) copies the content that the build in DIR
# generated instead of generating it again; the tree keeps that choice for its later builds.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build
flags=()
# Sixteen sources per unity file: about 15 % less compile than CMake's eight (each file parses
# the project's headers once), and still enough files to keep 2 cores busy.
unity_batch=(-DCMAKE_UNITY_BUILD_BATCH_SIZE=16)
case "${1:-}" in
  --unity)
    dir=build-unity
    flags+=(-DCMAKE_UNITY_BUILD=ON "${unity_batch[@]}" -DHOG_LLD=ON -DHOG_TEST_CODE_O0=ON)
    shift
    ;;
  --sanitize)
    dir=build-sanitize
    flags+=(-DCMAKE_CXX_COMPILER=clang++ -DHOG_SANITIZE=ON -DHOG_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
      "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g1" -DCMAKE_UNITY_BUILD=ON "${unity_batch[@]}" -DHOG_LLD=ON)
    shift
    ;;
esac
if [[ "$dir" != build && "${1:-}" == "--content-from" ]]; then
  flags+=("-DHOG_PREBUILT_CONTENT=$(realpath "${2:?"--content-from needs a build folder"}")")
  shift 2
fi
targets=()
for target in "$@"; do
  targets+=(--target "$target")
done
cmake -S . -B "$dir" "${flags[@]}" >/dev/null
cmake --build "$dir" -j "$(nproc)" "${targets[@]}"
