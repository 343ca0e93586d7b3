#!/usr/bin/env bash
# Photographs the Windows program as wine's windows platform draws it, on a virtual X screen:
# the main window, the graph window after Plot and the tray icon's notice, at 96 and 144 dpi (the
# LogPixels of wine's registry), into docs/screenshots/windows-<what>-<dpi>.png.
# Needs the Windows build (scripts/windows.sh; BUILD_DIR, default build-windows).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh xvfb imagemagick wine wine64
BUILD_DIR=${BUILD_DIR:-build-windows}
build=$(cd "$BUILD_DIR" && pwd -P)
tool=$build/tools/screenshots/corvane-screenshots.exe
[ -f "$tool" ] || { echo "windows-screenshots: build $tool first (scripts/windows.sh)" >&2; exit 1; }
QT_PREFIX=$(bash scripts/windows-qt.sh | tail -n 1)

export WINEDEBUG=-all WINEPREFIX=$build/wineprefix-screens WINEDLLOVERRIDES="mscoree,mshtml="
winpath() { printf 'Z:%s' "${1//\//\\}"; }
WINEPATH="$(winpath "$QT_PREFIX/bin")"
for dll in libstdc++-6.dll libwinpthread-1.dll; do
  WINEPATH+=";$(winpath "$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=$dll)")")"
done
export WINEPATH
unset QT_QPA_PLATFORM

display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1920x1440x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=$display
trap 'wineserver -k >/dev/null 2>&1 || true; kill $xvfb 2>/dev/null || true' EXIT
mkdir -p "$WINEPREFIX"
sleep 1

shot() { # what dpi
  local out=docs/screenshots/windows-$1-$2.png raw
  # The desktop grows with the dpi, so that the windows fit as they would on a screen of the
  # same size in inches; the taskbar at its foot is left out but for the tray's notice.
  local w=$((1200 * $2 / 96)) h=$((900 * $2 / 96)) bar=$((40 * $2 / 96))
  raw=$(mktemp --suffix=.png)
  wine explorer "/desktop=corvane,${w}x$h" "$tool" --show "$1" 12 >/dev/null 2>&1 &
  local pid=$!
  sleep 9
  import -display "$display" -window root "$raw"
  wait "$pid" || true
  # The virtual desktop, cut down to what the windows cover (all of it for the tray: the notice
  # shows above the taskbar's corner).
  if [ "$1" = tray ]; then
    convert "$raw" -crop "${w}x$h+0+0" +repage -strip "$out"
  else
    convert "$raw" -crop "${w}x$((h - bar))+0+0" +repage -bordercolor "$background" -border 1 \
      -fuzz 2% -trim +repage -strip "$out"
  fi
  rm -f "$raw"
  echo "$out $(identify -format '%wx%h' "$out")"
}

background='#256F95' # wine's desktop
# The desktop with its taskbar, where the tray icon and its notices show.
wine reg add 'HKCU\Software\Wine\Explorer\Desktops\corvane' /v EnableShell /t REG_DWORD /d 1 \
  /f >/dev/null 2>&1
for dpi in 96 144; do
  wineserver -k >/dev/null 2>&1 || true
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
  wine reg add 'HKCC\Software\Fonts' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
  wineserver -w
  for what in main graph tray; do shot "$what" "$dpi"; done
done
