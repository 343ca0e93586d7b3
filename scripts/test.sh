#!/usr/bin/env bash
# Installs dependencies, builds and runs the whole test suite. Extra arguments go to cmake's
# configure step (CI adds -DCORVANE_WERROR=ON).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh "$@"
# Tests that mostly wait for the program they started run side by side; the others hold one
# lock a core, so that no more of them run at once than there are cores (tests/CMakeLists.txt).
ctest --test-dir "${BUILD_DIR:-build}" --output-on-failure -j"$(($(nproc) * 6))"
