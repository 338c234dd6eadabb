#!/usr/bin/env bash
# Builds Tarvolin with its tests and benchmarks, then runs the tests (windowed ones under Xvfb).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default -j"$(nproc)"
ctest --preset default -j"$(nproc)"
