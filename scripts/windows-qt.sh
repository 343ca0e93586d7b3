#!/usr/bin/env bash
# Builds Qt for 64-bit Windows from Debian's own source of qt6-base with Debian's mingw-w64
# toolchain, once, into a cache folder outside the checkout named by Qt's version and a hash of
# this script's configure options. A second run finds the cache and only prints its path.
#
#   bash scripts/windows-qt.sh            # prints the Qt prefix on its last line
#   CORVANE_CACHE=/some/dir bash ...      # where the cache lives (default ~/.cache/corvane)
#
# Shared libraries: the program, its tests and Qt then share one C++ runtime (mingw's
# libstdc++-6.dll) and every test program stays small; the installer carries the DLLs beside
# corvane.exe.
set -euo pipefail
cd "$(dirname "$0")/.."
QT_VERSION=6.4.2
CACHE=${CORVANE_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/corvane}

fail() {
  echo "windows-qt: $*" >&2
  exit 1
}

# Only what the program uses: Core, Gui, Widgets, Network (for its local server only: no TLS)
# and Test, with Qt's bundled image, font and text libraries so that nothing else must exist for
# Windows. Tablet input is off because
# Debian's source leaves out the wintab header; OpenGL is off the way -no-opengl turns it off
# (dynamic OpenGL too); direct2d stays on because the windows plugin needs its font database.
CONFIGURE=(
  -G Ninja
  -DCMAKE_BUILD_TYPE=Release
  -DBUILD_SHARED_LIBS=ON
  -DQT_HOST_PATH=/usr
  -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
  -DQT_BUILD_EXAMPLES=OFF
  -DQT_BUILD_TESTS=OFF
  -DQT_BUILD_BENCHMARKS=OFF
  -DINPUT_opengl=no
  -DFEATURE_opengl=OFF
  -DFEATURE_dynamicgl=OFF
  -DFEATURE_tabletevent=OFF
  -DFEATURE_vulkan=OFF
  -DFEATURE_sql=OFF
  -DFEATURE_ssl=OFF
  -DFEATURE_schannel=OFF
  -DFEATURE_dbus=OFF
  -DFEATURE_xml=OFF
  -DFEATURE_printsupport=OFF
  -DFEATURE_concurrent=OFF
  -DFEATURE_openssl=OFF
  -DFEATURE_icu=OFF
  -DFEATURE_zstd=OFF
  -DFEATURE_system_zlib=OFF
  -DFEATURE_system_png=OFF
  -DFEATURE_system_jpeg=OFF
  -DFEATURE_system_freetype=OFF
  -DFEATURE_system_harfbuzz=OFF
  -DFEATURE_system_pcre2=OFF
  -DFEATURE_system_doubleconversion=OFF
)
TOOLCHAIN='set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)'
PATCHES=(packaging/windows/qt-patches/*.patch)
[ -e "${PATCHES[0]}" ] || PATCHES=()

hash=$( { printf '%s\n' "${CONFIGURE[@]}" "$TOOLCHAIN"; ((${#PATCHES[@]})) && cat "${PATCHES[@]}"; true; } |
  sha256sum | cut -c1-12)
PREFIX=$CACHE/qt-$QT_VERSION-mingw64-$hash
if [ -f "$PREFIX/.complete" ]; then
  echo "$PREFIX"
  exit 0
fi

bash scripts/deps.sh mingw-w64 cmake ninja-build qt6-base-dev qt6-base-dev-tools dpkg-dev xz-utils
mkdir -p "$CACHE" || fail "cannot create the cache folder $CACHE"
WORK=$CACHE/work-$QT_VERSION-$hash
rm -rf "$WORK"
mkdir -p "$WORK/lists/partial"
need_mb=6000
free_mb=$(df -Pm "$CACHE" | awk 'NR==2 {print $4}')
((free_mb >= need_mb)) || fail "building Qt needs about $need_mb MB in $CACHE; only $free_mb MB are free"

# Debian's source, fetched through a private copy of this machine's source list so that the
# system's own apt configuration stays untouched.
echo "windows-qt: fetching Debian's source of qt6-base $QT_VERSION"
sources=$WORK/sources.list
if [ -f /etc/apt/sources.list.d/debian.sources ]; then
  sed -n 's/^Types: deb$/Types: deb-src/; /^#/d; p' /etc/apt/sources.list.d/debian.sources \
    >"$WORK/debian.sources"
  sources=$WORK/debian.sources
else
  sed -n 's/^deb /deb-src /p' /etc/apt/sources.list >"$sources" 2>/dev/null || true
fi
[ -s "$sources" ] || fail "no Debian source list found in /etc/apt to take deb-src lines from"
APT=(apt-get -q -o "Dir::Etc::sourcelist=$sources" -o Dir::Etc::sourceparts=-
  -o "Dir::State::Lists=$WORK/lists" -o APT::Sandbox::User=root)
"${APT[@]}" update >"$WORK/apt.log" 2>&1 || fail "the deb-src lists could not be fetched ($WORK/apt.log)"
(cd "$WORK" && "${APT[@]}" source --download-only qt6-base >>apt.log 2>&1) ||
  fail "Debian's source of qt6-base $QT_VERSION could not be fetched ($WORK/apt.log)"
tarball=$(ls "$WORK"/qt6-base_"$QT_VERSION"*.orig.tar.xz 2>/dev/null | head -n 1)
[ -n "$tarball" ] || fail "no qt6-base_$QT_VERSION orig tarball among the fetched files ($WORK)"
mkdir -p "$WORK/src"
tar -xJf "$tarball" -C "$WORK/src" --strip-components=1 || fail "unpacking $tarball failed (disk full?)"
for p in "${PATCHES[@]}"; do
  patch -d "$WORK/src" -p1 <"$p" || fail "patch $p does not apply"
done

printf '%s\n' "$TOOLCHAIN" >"$WORK/toolchain.cmake"
echo "windows-qt: configuring (log: $WORK/configure.log)"
cmake -S "$WORK/src" -B "$WORK/build" -DCMAKE_TOOLCHAIN_FILE="$WORK/toolchain.cmake" \
  -DCMAKE_INSTALL_PREFIX="$PREFIX" "${CONFIGURE[@]}" >"$WORK/configure.log" 2>&1 ||
  { tail -n 30 "$WORK/configure.log" >&2; fail "configuring Qt failed ($WORK/configure.log)"; }
echo "windows-qt: building, about 20 minutes on 2 cores (log: $WORK/build.log)"
cmake --build "$WORK/build" -j"$(nproc)" >"$WORK/build.log" 2>&1 ||
  { tail -n 30 "$WORK/build.log" >&2; fail "building Qt failed ($WORK/build.log)"; }
rm -rf "$PREFIX"
cmake --install "$WORK/build" >"$WORK/install.log" 2>&1 ||
  { tail -n 30 "$WORK/install.log" >&2; fail "installing Qt into $PREFIX failed"; }
touch "$PREFIX/.complete"
rm -rf "$WORK"
echo "$PREFIX"
