#!/usr/bin/env bash
# The Windows program, built here with mingw-w64 and tested under wine:
#   1. Qt for Windows, built once into a cache (scripts/windows-qt.sh);
#   2. every library, the program, the tools and all tests that are not POSIX-only, in Release;
#   3. the whole suite under wine, widget tests on Qt's offscreen platform;
#   4. the installer and the portable zip (build-windows/packages);
#   5. the process-level cases (clock steps, restarts, catch-up, open message boxes) against the
#      Windows program under wine, driven by the Linux build of their test
#      (scripts/windows-trust.sh);
#   6. the installer's silent round trip and the end-to-end cases compared with the Linux build
#      (scripts/windows-e2e.sh).
# BUILD_DIR (default build-windows) is where it builds; SKIP_TRUST=1 leaves out step 5,
# SKIP_E2E=1 step 6.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh mingw-w64 wine wine64 googletest cmake ninja-build nsis fonts-liberation2 \
  fonts-dejavu-core faketime locales xvfb
stamp() { printf 'windows: %s (%s)\n' "$1" "$(date +%T)"; }

stamp "Qt for Windows"
QT_PREFIX=$(bash scripts/windows-qt.sh | tail -n 1)
[ -f "$QT_PREFIX/.complete" ] || { echo "windows: no Qt for Windows" >&2; exit 1; }

BUILD_DIR=${BUILD_DIR:-build-windows}
mkdir -p "$BUILD_DIR"
build=$(cd "$BUILD_DIR" && pwd -P)
export WINEDEBUG=-all WINEPREFIX=${WINEPREFIX:-$build/wineprefix} WINEDLLOVERRIDES="mscoree,mshtml="
# Where wine finds the DLLs of Qt and of the C++ runtime for the programs in the build tree.
winpath() { printf 'Z:%s' "${1//\//\\}"; }
runtime_dirs=("$QT_PREFIX/bin")
for dll in libstdc++-6.dll libwinpthread-1.dll; do
  runtime_dirs+=("$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=$dll)")")
done
WINEPATH=$(for d in "${runtime_dirs[@]}"; do winpath "$d"; printf ';'; done)
export WINEPATH=${WINEPATH%;}

# One wine server for the whole run, its services started up front with their output going
# nowhere: each test program then starts in a fraction of a second instead of three, and no
# service holds a test's output open.
mkdir -p "$WINEPREFIX"
wineserver -p >/dev/null 2>&1 </dev/null || true # one may run already
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
wine cmd /c exit >/dev/null 2>&1 </dev/null || true
# Wine passes no QT_* variable from here, so what the tests' Qt needs is set in wine's own
# environment: the fonts that Qt's offscreen platform measures text with (the same as on Linux).
mkdir -p "$build/fonts"
ln -sf /usr/share/fonts/truetype/liberation2/*.ttf /usr/share/fonts/truetype/dejavu/*.ttf \
  "$build/fonts/"
wine reg add 'HKCU\Environment' /v QT_QPA_FONTDIR /d "$(winpath "$build/fonts")" /f \
  >/dev/null 2>&1

stamp "building"
launcher=()
if command -v ccache >/dev/null 2>&1; then
  export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD} CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
  -DCMAKE_BUILD_TYPE=Release -DCORVANE_CORE_ONLY=OFF -DCORVANE_BENCH=OFF \
  -DCMAKE_PREFIX_PATH="$QT_PREFIX" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  "${launcher[@]}" >/dev/null
cmake --build "$build" -j"$(nproc)"

stamp "testing under wine"
# A test that fails is run once more: now and then a program started under wine ends at once,
# printing nothing, while wine's services are still busy. A real failure fails twice. Each test
# that needed its rerun is named, and the run fails when the same test needed one in the run
# before too (scripts/ctest-reruns.sh; the record is reruns-previous.txt in the build folder).
status=0
ctest --test-dir "$build" --output-on-failure -j"$(nproc)" --repeat until-pass:2 2>&1 |
  tee "$build/ctest-wine.log" || status=$?
bash scripts/ctest-reruns.sh "$build/ctest-wine.log" "$build/reruns-previous.txt" ||
  ((status)) || status=1
((status == 0)) || exit "$status"

stamp "installer and zip"
rm -rf "$build/packages"
(cd "$build" && cpack >/dev/null)
rm -rf "$build/packages/_CPack_Packages"
ls -l "$build"/packages/*.exe "$build"/packages/*.zip

if [ "${SKIP_TRUST:-0}" != 1 ]; then
  stamp "process-level cases under wine"
  bash scripts/windows-trust.sh "$build"
fi
if [ "${SKIP_E2E:-0}" != 1 ]; then
  stamp "installer round trip and end to end"
  bash scripts/windows-e2e.sh "$build"
fi
stamp "done"
