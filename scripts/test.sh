#!/usr/bin/env bash
# Installs dependencies, builds and runs the whole test suite. Extra arguments go to cmake's
# configure step (CI adds -DCORVANE_WERROR=ON).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh "$@"
# Tests that mostly wait for the program they started take no processor slot and run side by
# side; the others take one slot each, one per core (tests/CMakeLists.txt).
build_dir=$(cd "${BUILD_DIR:-build}" && pwd)
ctest --test-dir "$build_dir" --output-on-failure -j"$(($(nproc) * 6))" \
  --resource-spec-file "$build_dir/ctest-resources.json"
