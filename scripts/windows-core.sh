#!/usr/bin/env bash
# Cross-compiles every Qt-free library (core, scheduler, run files, seasonal analysis, plot,
# settings and request files, viewers), the tools and their tests for Windows with mingw-w64,
# and runs the tests under wine.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh mingw-w64 wine wine64 googletest cmake
BUILD_DIR=${BUILD_DIR:-build-windows}
mkdir -p "$BUILD_DIR"
export WINEDEBUG=-all WINEPREFIX=${WINEPREFIX:-$(cd "$BUILD_DIR" && pwd)/wineprefix}
# One wine server for the whole run, its services started up front with their output going
# nowhere: each test program then starts in a fraction of a second instead of three, and no
# service holds a test's output open.
mkdir -p "$WINEPREFIX"
wineserver -p >/dev/null 2>&1 </dev/null
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
wine cmd /c exit >/dev/null 2>&1 </dev/null || true
cmake -S . -B "$BUILD_DIR" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DCORVANE_CORE_ONLY=ON \
  -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$BUILD_DIR" -j"$(nproc)"
ctest --test-dir "$BUILD_DIR" --output-on-failure -j"$(nproc)"
