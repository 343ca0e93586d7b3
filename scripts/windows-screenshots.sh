#!/usr/bin/env bash
# Photographs the Windows program as wine's windows platform draws it, on a virtual X screen:
#   program    the main window, the graph window after Plot and the tray icon's notice, at 96
#              and 144 dpi (the LogPixels of wine's registry):
#              docs/screenshots/windows-<what>-<dpi>.png;
#   installer  the installer's licence page, NUBRA-folder page with its Browse dialog and
#              components page (the log-in option selected, its description showing) at 96 dpi,
#              walked through with the keyboard and left before anything is installed:
#              docs/screenshots/installer-<page>-96.png.
#   scripts/windows-screenshots.sh [program] [installer]     (both when none is named)
# Needs the Windows build and packages (scripts/windows.sh; BUILD_DIR, default build-windows).
set -euo pipefail
cd "$(dirname "$0")/.."
parts=("$@")
((${#parts[@]})) || parts=(program installer)
for part in "${parts[@]}"; do
  case $part in
    program | installer) ;;
    *) echo "windows-screenshots: unknown part '$part' (program, installer)" >&2; exit 2 ;;
  esac
done
bash scripts/deps.sh xvfb imagemagick xdotool wine wine64
BUILD_DIR=${BUILD_DIR:-build-windows}
build=$(cd "$BUILD_DIR" && pwd -P)
tool=$build/tools/screenshots/corvane-screenshots.exe
if [[ " ${parts[*]} " == *" program "* ]] && [ ! -f "$tool" ]; then
  echo "windows-screenshots: build $tool first (scripts/windows.sh)" >&2
  exit 1
fi
installer=$(ls "$build"/packages/corvane-nb-*-win64.exe 2>/dev/null | head -n 1 || true)
if [[ " ${parts[*]} " == *" installer "* ]] && [ -z "$installer" ]; then
  echo "windows-screenshots: make the installer first (scripts/windows.sh)" >&2
  exit 1
fi

export WINEDEBUG=-all WINEPREFIX=$build/wineprefix-screens WINEDLLOVERRIDES="mscoree,mshtml="
unset WINEPATH
if [[ " ${parts[*]} " == *" program "* ]]; then
  # Where the build tree's program finds the DLLs of Qt and of the C++ runtime; the installer
  # needs none.
  QT_PREFIX=$(bash scripts/windows-qt.sh | tail -n 1)
  winpath() { printf 'Z:%s' "${1//\//\\}"; }
  WINEPATH="$(winpath "$QT_PREFIX/bin")"
  for dll in libstdc++-6.dll libwinpthread-1.dll; do
    WINEPATH+=";$(winpath "$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=$dll)")")"
  done
  export WINEPATH
fi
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

set_dpi() {
  wineserver -k >/dev/null 2>&1 || true
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
  wine reg add 'HKCC\Software\Fonts' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
  wineserver -w
}

# The screen once it has stopped changing (a page drawn whole), into $1; 20 seconds at most.
settled() {
  local before="" now
  for _ in $(seq 1 40); do
    sleep 0.5
    import -display "$display" -window root "$1"
    now=$(md5sum <"$1")
    [ "$now" = "$before" ] && return 0
    before=$now
  done
  echo "windows-screenshots: the screen did not settle" >&2
  return 1
}
# Presses a key and waits until the screen shows something else and has settled, into $2.
press() {
  local key=$1 out=$2 old
  old=$(md5sum <"$out")
  xdotool key "$key"
  for _ in $(seq 1 10); do
    settled "$out"
    [ "$(md5sum <"$out")" != "$old" ] && return 0
  done
  echo "windows-screenshots: $key changed nothing on the screen" >&2
  return 1
}
installer_shots() {
  local w=800 h=600 raw out page pid
  raw=$(mktemp --suffix=.png)
  # A NUBRA folder where the installer suggests one, so that leaving its page asks nothing.
  mkdir -p "$WINEPREFIX/drive_c/NUBRA"
  : >"$WINEPREFIX/drive_c/NUBRA/rovix.exe"
  wine explorer "/desktop=installer,${w}x$h" "$installer" >/dev/null 2>&1 &
  pid=$!
  sleep 3
  settled "$raw"
  xdotool mousemove $((w - 5)) $((h - 5)) # keys go to the desktop under the pointer
  # Welcome, licence, program folder, NUBRA folder (and its Browse dialog, Alt+R, which fills its
  # folder tree a while after it shows), components: Enter is Next on each. On the components
  # page the Down key selects the log-in option, which shows its description.
  for page in licence program nubra-folder nubra-folder-browse components; do
    case $page in
      nubra-folder-browse) press alt+r "$raw" && sleep 8 && settled "$raw" ;;
      components) press Escape "$raw" && press Return "$raw" && press Down "$raw" ;;
      *) press Return "$raw" ;;
    esac
    [ "$page" = program ] && continue
    out=docs/screenshots/installer-$page-96.png
    convert "$raw" -crop "${w}x$h+0+0" +repage -bordercolor "$background" -border 1 \
      -fuzz 2% -trim +repage -strip -colors 64 "$out"
    echo "$out $(identify -format '%wx%h' "$out")"
  done
  wineserver -k >/dev/null 2>&1 || true
  wait "$pid" || true
  rm -f "$raw"
}

background='#256F95' # wine's desktop
for part in "${parts[@]}"; do
  if [ "$part" = program ]; then
    # The desktop with its taskbar, where the tray icon and its notices show.
    wine reg add 'HKCU\Software\Wine\Explorer\Desktops\corvane' /v EnableShell /t REG_DWORD \
      /d 1 /f >/dev/null 2>&1
    for dpi in 96 144; do
      set_dpi "$dpi"
      for what in main graph tray; do shot "$what" "$dpi"; done
    done
  else
    set_dpi 96
    installer_shots
  fi
done
