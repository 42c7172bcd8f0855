#!/usr/bin/env bash
# Installs what is missing, builds the game and its content, and opens the game in a window.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
# The content target makes the built-in scenes and the store's archives (with the sounds and the
# generator they need); hog-backend serves that store. The tests and benchmarks are left to
# scripts/test.sh.
scripts/build.sh hog hog-backend content
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "No display found (DISPLAY and WAYLAND_DISPLAY are unset)." >&2
  echo "Run under Xvfb (xvfb-run -s '-screen 0 1280x720x24' scripts/play.sh) or headless:" >&2
  echo "  mkdir -p out && build/hog --headless --data \"\$(mktemp -d)\" --scene 1 --script samples/level1.script" >&2
  exit 1
fi
# The reference backend over the built store on a free loopback port, for as long as the game
# runs, with the shipped ad pacing (content/remote-config.json); a settings file in a temporary
# folder points the game at it.
run_dir=$(mktemp -d)
build/hog-backend --store build/store --port 0 --remote-config content/remote-config.json \
  >"$run_dir/backend.out" &
backend_pid=$!
trap 'kill "$backend_pid" 2>/dev/null || true; wait "$backend_pid" 2>/dev/null || true; rm -rf "$run_dir"' EXIT
backend_url=
for _ in $(seq 100); do
  line=$(head -n 1 "$run_dir/backend.out")
  if [[ "$line" == "listening on "* ]]; then
    backend_url=${line#listening on }
    break
  fi
  kill -0 "$backend_pid" 2>/dev/null || break
  sleep 0.05
done
if [[ -z "$backend_url" ]]; then
  echo "hog-backend did not start." >&2
  exit 1
fi
printf '{"backendUrl": "%s", "countryLookupUrl": "%s"}\n' "$backend_url" "$backend_url" \
  >"$run_dir/settings.json"
echo "Backend: $backend_url   Dashboard of what this run sends: $backend_url/dashboard"
build/hog --config "$run_dir/settings.json" "$@"
