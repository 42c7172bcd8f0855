#!/usr/bin/env bash
# Installs what is missing, builds, and opens the game in a window.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "No display found (DISPLAY and WAYLAND_DISPLAY are unset)." >&2
  echo "Run under Xvfb (xvfb-run -s '-screen 0 1280x720x24' scripts/play.sh) or headless:" >&2
  echo "  build/hog --headless --data /tmp/hog --scene samples/lifecycle.json --script samples/lifecycle.script" >&2
  exit 1
fi
exec build/hog "$@"
