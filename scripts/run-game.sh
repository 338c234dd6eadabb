#!/usr/bin/env bash
# Builds Tarvolin and starts it: in a window when a display is present, headless otherwise.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default -j"$(nproc)" --target tarvolin
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec ./build/default/tarvolin "$@"
else
  exec ./build/default/tarvolin --headless --frames 600 "$@"
fi
