#!/usr/bin/env bash
# After scripts/windows.sh has built the Windows packages (it runs this with its wine settings):
#   1. installs the installer silently under wine, for the current user, into a program folder
#      and with a NUBRA folder whose paths hold characters outside any one code page;
#   2. checks that the Start-menu shortcut starts corvane.exe in the NUBRA folder ("Start in"),
#      and starts the installed corvane.exe there as the shortcut does, with an immediate-run
#      request in imcode.txt and the Windows rovix.exe stand-in in the folder; then the program
#      of the portable zip the same way;
#   3. makes the same run with the Linux build in a copy of the same folder, and compares the
#      files both wrote: cvrt.txt, rovixjob.txt, imcode.txt and cortest.txt byte for byte, the
#      run log with its time of day and task number masked (the date stays in);
#   4. uninstalls silently and checks that the program and its shortcuts are gone and that
#      every file of the NUBRA folder, and a file of the user's in the program folder, is kept.
# The run takes its date from the clock: when the date changes between the two runs, both are
# made again.
#   scripts/windows-e2e.sh BUILD_DIR     (LINUX_BUILD, default build: the Linux build to compare)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "$1" && pwd -P)
installer=$(ls "$build"/packages/corvane-nb-*-win64.exe)
zip=$(ls "$build"/packages/corvane-nb-*-win64.zip)
fail() {
  echo "windows-e2e: $*" >&2
  exit 1
}

# The Linux program to compare with (built when missing; a no-op after the main build).
LINUX_BUILD=${LINUX_BUILD:-build}
launcher=()
command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD} CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
cmake -S . -B "$LINUX_BUILD" -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} "${launcher[@]}" \
  >/dev/null
cmake --build "$LINUX_BUILD" -j"$(nproc)" --target corvane rovix-standin corvane-genhistory \
  >/dev/null
linux=$(cd "$LINUX_BUILD" && pwd -P)

drive_c=$WINEPREFIX/drive_c
user='Zoë Łukasiewicz'
nubra_win="C:\\users\\$user\\NUBRA"
nubra=$drive_c/users/$user/NUBRA
prog_win='C:\Corvane-Zoë-Łukasiewicz' # /D= takes no quotes: no blank in it
prog=$drive_c/Corvane-Zoë-Łukasiewicz
portable=$drive_c/portable
linux_nubra=$build/e2e-linux/$user/NUBRA
menu=$drive_c/users/${USER:-$(id -un)}/AppData/Roaming/Microsoft/Windows/Start\ Menu/Programs
[ -d "$drive_c/users/${USER:-$(id -un)}" ] || menu=$(find "$drive_c/users" -maxdepth 6 -type d -name Programs \
  -path '*Start Menu*' | head -n 1)
rm -rf "$drive_c/users/$user" "$prog" "$portable" "$build/e2e-linux"

# Programs started with nothing from the build tree on wine's path: the installed program must
# find every DLL beside itself.
installed_wine() { timeout 120 env -u WINEPATH -u QT_QPA_PLATFORM wine "$@"; }

echo "== silent install into $prog_win, NUBRA folder $nubra_win"
installed_wine "$installer" /S "/NUBRA=$nubra_win" "/D=$prog_win" </dev/null
# The program with its DLLs, and the licences that must come with them.
shipped=(corvane.exe Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll Qt6Network.dll libstdc++-6.dll
  platforms/qwindows.dll
  LICENSE.txt THIRD-PARTY-NOTICES.txt licenses/LGPL-3.txt licenses/GPL-3.txt)
for f in "${shipped[@]}" Uninstall.exe; do
  [ -f "$prog/$f" ] || fail "the installer did not install $f"
done
lnk=$menu/Corvane-NB/Corvane-NB.lnk
[ -f "$lnk" ] || fail "no Start-menu shortcut ($lnk)"
[ ! -e "$menu/StartUp/Corvane-NB.lnk" ] || fail "the log-in shortcut was made though not asked for"
# The shortcut starts corvane.exe in the NUBRA folder: both paths are in it (as UTF-16).
hex() { od -An -tx1 -v | tr -d ' \n'; }
for want in "$nubra_win" "$prog_win\\corvane.exe"; do
  hex <"$lnk" | grep -q "$(printf '%s' "$want" | iconv -f UTF-8 -t UTF-16LE | hex)" ||
    fail "the Start-menu shortcut does not name $want"
done
mkdir -p "$portable"
(cd "$portable" && cmake -E tar xf "$zip")
for f in "${shipped[@]}"; do
  [ -f "$(echo "$portable"/corvane-nb-*)/$f" ] || fail "the zip holds no $f"
done

# One folder, prepared alike for each run: the settings (prior years on, close after the run
# off), a history for the seasonal report, and the request.
history=$build/e2e-history.txt
"$linux/tools/genhistory/corvane-genhistory" --seed 18 --lines 1200 --out "$history"
prepare() {
  rm -rf "$1"
  mkdir -p "$1"
  printf '%s\r\n' 0 Atlanta 'c:\nubra' 60 1,1,1,1,1,1,1 2 30 0 0 180,1,0,0,1,1,0,1,1,0,0 1 \
    >"$1/cvrtinit.txt"
  cp "$history" "$1/correc.txt"
  printf '20\r\n' >"$1/imcode.txt"
  cp "$2" "$1/rovix.exe"
}
# Waits until the stand-in has added its line to correc.txt.
await_history() {
  local before=$1 file=$2/correc.txt
  for _ in $(seq 1 300); do
    [ "$(wc -l <"$file")" -gt "$before" ] && return 0
    sleep 0.1
  done
  fail "rovix.exe added no line to $file"
}
masked_log() { sed -E 's/^([0-9]{4}-[0-9]{2}-[0-9]{2}) [0-9:]{8}/\1 HH:MM:SS/; s/task [0-9]+/task N/' "$1"; }
compare() {
  local a=$1 b=$2 f
  for f in cvrt.txt rovixjob.txt imcode.txt cortest.txt; do
    cmp "$a/$f" "$b/$f" || fail "$f differs between $a and $b"
  done
  diff <(masked_log "$a/corvanelog.txt") <(masked_log "$b/corvanelog.txt") ||
    fail "the run logs differ beyond their times and task numbers"
}

lines=$(wc -l <"$history")
for attempt in 1 2; do
  day=$(date +%F)
  echo "== immediate run of the installed program as its shortcut starts it ($day)"
  prepare "$nubra" "$build/tools/rovix_standin/rovix-standin.exe"
  (cd "$nubra" && installed_wine "$prog_win\\corvane.exe" </dev/null)
  await_history "$lines" "$nubra"
  [ "$(tr -d '\r\n ' <"$nubra/imcode.txt")" = 21 ] || fail "imcode.txt was not answered with 21"

  echo "== immediate run of the portable zip's program"
  prepare "$portable/NUBRA" "$build/tools/rovix_standin/rovix-standin.exe"
  (cd "$portable/NUBRA" && installed_wine "$portable"/corvane-nb-*/corvane.exe </dev/null)
  await_history "$lines" "$portable/NUBRA"

  echo "== the same run with the Linux build"
  prepare "$linux_nubra" "$linux/tools/rovix_standin/rovix-standin"
  (cd "$linux_nubra" && QT_QPA_PLATFORM=offscreen timeout 60 "$linux/src/app/corvane")
  await_history "$lines" "$linux_nubra"
  [ "$(date +%F)" = "$day" ] && break
  [ "$attempt" = 2 ] && fail "the date changed twice during the comparison"
  echo "== the date changed during the runs: once more"
done
compare "$nubra" "$linux_nubra"
compare "$nubra" "$portable/NUBRA"
echo "cvrt.txt, rovixjob.txt, imcode.txt, cortest.txt and the run log are the same on Windows" \
  "and Linux"

echo "== silent uninstall"
echo "mine" >"$prog/notes.txt"
(cd "$nubra" && find . -type f -exec sha256sum {} + | sort -k 2) >"$build/e2e-nubra.sha256"
installed_wine "$prog_win\\Uninstall.exe" /S </dev/null
# The uninstaller runs from a copy of itself and returns at once: wait for it to finish (it
# removes itself last).
for _ in $(seq 1 300); do
  [ -e "$prog/Uninstall.exe" ] || break
  sleep 0.1
done
sleep 0.5
for f in corvane.exe Uninstall.exe Qt6Core.dll platforms LICENSE.txt licenses; do
  [ ! -e "$prog/$f" ] || fail "the uninstaller left $f"
done
[ ! -e "$lnk" ] || fail "the uninstaller left the Start-menu shortcut"
[ "$(cat "$prog/notes.txt")" = mine ] || fail "the uninstaller removed a file of the user's"
(cd "$nubra" && sha256sum --quiet -c "$build/e2e-nubra.sha256") ||
  fail "the uninstaller changed the NUBRA folder"
echo "uninstalled: program and shortcuts gone, the NUBRA folder and the user's file kept"
