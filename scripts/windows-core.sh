#!/usr/bin/env bash
# Cross-compiles the Qt-free core and its tests for Windows with mingw-w64 and runs them under wine.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh mingw-w64 wine wine64 googletest cmake
BUILD_DIR=${BUILD_DIR:-build-windows}
mkdir -p "$BUILD_DIR"
export WINEDEBUG=-all WINEPREFIX=${WINEPREFIX:-$(cd "$BUILD_DIR" && pwd)/wineprefix}
cmake -S . -B "$BUILD_DIR" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DCORVANE_CORE_ONLY=ON \
  -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$BUILD_DIR" -j"$(nproc)"
ctest --test-dir "$BUILD_DIR" --output-on-failure
