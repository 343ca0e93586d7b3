#!/usr/bin/env bash
# Installs dependencies, builds, prepares a demo folder and runs the program in it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh
echo "The demo folder is not ready yet in this version; the program is built in ${BUILD_DIR:-build}."
