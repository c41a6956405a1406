#!/usr/bin/env bash
# Installs what is missing, builds zolt and starts it: in a window when there is a display,
# otherwise it says so and shows the headless way.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "zolt: there is no display here, so no window can open."
  echo "  Run it headless, e.g.:  ./build/zolt --headless --seconds 5"
  echo "  or take screenshots:    ./build/zolt --headless --script tests/e2e/loading_cover.zs --screenshot-dir shots"
  exit 0
fi
exec ./build/zolt "$@"
