#!/usr/bin/env bash
# Installs dependencies, builds and runs the whole test suite. Extra arguments go to cmake's
# configure step (CI adds -DCORVANE_WERROR=ON).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh "$@"
ctest --test-dir "${BUILD_DIR:-build}" --output-on-failure -j"$(nproc)"
