#!/usr/bin/env bash
# Installs what is missing, builds the game and its content, and opens the game in a window.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
# The content target makes the built-in scenes and the store's archives (with the sounds and the
# generator they need); the tests and benchmarks are left to scripts/test.sh.
scripts/build.sh hog content
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "No display found (DISPLAY and WAYLAND_DISPLAY are unset)." >&2
  echo "Run under Xvfb (xvfb-run -s '-screen 0 1280x720x24' scripts/play.sh) or headless:" >&2
  echo "  mkdir -p out && build/hog --headless --data \"\$(mktemp -d)\" --scene 1 --script samples/level1.script" >&2
  exit 1
fi
exec build/hog "$@"
