#!/usr/bin/env bash
# After scripts/windows.sh has built the Windows packages (it runs this with its wine settings):
#   1. installs the installer silently under wine, for the current user, into a program folder
#      and with a NUBRA folder whose paths hold characters outside any one code page;
#   2. checks that the Start-menu shortcut starts corvane.exe in the NUBRA folder ("Start in");
#   3. runs the cases below: in each, one immediate run (imcode.txt, the Windows rovix.exe
#      stand-in) of the installed corvane.exe in the NUBRA folder as the shortcut starts it (in the
#      first case also of the portable zip's program), and the same run of the Linux build in a
#      copy of the same folder, at the same time held by libfaketime, in the same time zone and
#      language; then compares every file both left, byte for byte (the run log with its task
#      numbers masked), printing what differs;
#   4. uninstalls silently and checks that the program and its shortcuts are gone and that
#      every file of the NUBRA folder, and a file of the user's in the program folder, is kept.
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
rm -rf "$drive_c/users/$user" "$prog" "$portable" "$build/e2e-linux" "$build/e2e-failed"

# Programs started with nothing from the build tree on wine's path: the installed program must
# find every DLL beside itself. case_vars: what a case below runs them with.
case_vars=()
installed_wine() { timeout 120 env -u WINEPATH -u QT_QPA_PLATFORM "${case_vars[@]}" wine "$@"; }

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

# The cases. Each sets the clock (held still by libfaketime, preloaded into wine, the wine
# server and the Linux program alike), the time zone, the language of the regional settings, the
# last day of the history (none: no correc.txt) and the lines of cvrtinit.txt. Every case makes
# one immediate run through imcode.txt on each side, in a folder prepared alike.
cases=(seasonal first-run odd-settings decimal-comma dst-spring dst-autumn)
defaults() {
  clock="2021-02-20 10:15:00" zone=UTC language=C.UTF-8 history_end=2021-02-19
  settings=(0 Atlanta 'c:\nubra' 60 1,1,1,1,1,1,1 2 30 0 0 180,1,0,0,1,1,0,1,1,0,0 1)
}
# Prior years ticked, a history with the season of the two years before: cortest.txt and the
# averages in cvrt.txt.
case_seasonal() { :; }
# The first run: no history yet, prior years not ticked; rovix.exe makes correc.txt.
case_first-run() {
  clock="2021-06-01 08:00:00" history_end=none
  settings[10]=0
}
# Values as other programs store them: numbers in quotes, a site with blanks, quotes, a comma and
# a Latin-1 letter, a folder in quotes, half minutes, close-after-run stored as 1.4 (ticked: the
# run ends in Close Program, which writes cvrtinit.txt anew), the graph's days as a text and an
# empty graph choice; one second before midnight.
case_odd-settings() {
  clock="2021-02-20 23:59:59"
  settings=('"5"' $'  St. "Paul", MN \xe9' '"c:\nubra, forecasts"' '"45"' '"1",0," 1 ",0,1,0,"1"'
    '"17"' '"15.5"' '"1"' 1.4 '"365",1,0,,1,1,0,1,1,0,0' '"1"')
}
# A decimal comma from the regional settings (German), half minutes and close-after-run: the
# files keep their own number forms.
case_decimal-comma() {
  language=de_DE.UTF-8
  settings[6]=30.5 settings[8]=1
}
# Summer time begins (Warsaw, 28 March 2021, 2:00 becomes 3:00): the first minute after the gap;
# the period and the prior years' seasons cross changes.
case_dst-spring() {
  clock="2021-03-28 03:00:30" zone=Europe/Warsaw history_end=2021-03-27
}
# Summer time ends (Warsaw, 31 October 2021): in the hour that comes twice, Polish regional
# settings (a decimal comma too), close-after-run ticked.
case_dst-autumn() {
  clock="2021-10-31 02:30:00" zone=Europe/Warsaw language=pl_PL.UTF-8 history_end=2021-10-30
  settings[8]=1
}

# The languages the cases name, compiled here (LOCPATH; nothing is installed system-wide): wine
# takes the Windows regional settings from them, and the Linux program its locale.
locales=$build/e2e-locales
mkdir -p "$locales"
for l in de_DE pl_PL; do
  [ -f "$locales/$l.UTF-8/LC_NUMERIC" ] || localedef -i "$l" -f UTF-8 "$locales/$l.UTF-8" ||
    fail "cannot make the locale $l.UTF-8 (Debian's package locales)"
done
# libfaketime's thread-safe build: the other reads its setting into a buffer that all threads
# share, and a thread may then read the real time.
faketime_lib=$(ls /usr/lib/*/faketime/libfaketimeMT.so.1 /usr/lib/faketime/libfaketimeMT.so.1 \
  2>/dev/null | head -n 1) || true
[ -n "$faketime_lib" ] || fail "libfaketime is missing (scripts/deps.sh installs faketime)"
# What a case's programs run with: the clock, the zone and the language, on both sides.
set_case_vars() {
  case_vars=(-u LC_ALL -u LC_NUMERIC -u LC_TIME -u LANGUAGE LD_PRELOAD="$faketime_lib"
    FAKETIME="$clock" FAKETIME_DONT_FAKE_MONOTONIC=1 TZ="$zone" LANG="$language"
    LOCPATH="$locales")
}

# One folder, prepared alike for each run: the settings, the history (made with the case's last
# day) and the request.
prepare() {
  rm -rf "$1"
  mkdir -p "$1"
  printf '%s\r\n' "${settings[@]}" >"$1/cvrtinit.txt"
  if [ "$history_end" != none ]; then
    "$linux/tools/genhistory/corvane-genhistory" --seed 18 --lines 1200 --end-date "$history_end" \
      --out "$1/correc.txt"
  fi
  printf '20\r\n' >"$1/imcode.txt"
  cp "$2" "$1/rovix.exe"
}
# Waits until the stand-in has added its line to correc.txt (or made it).
await_history() {
  local file=$1/correc.txt before=0
  [ "$history_end" = none ] || before=1200
  for _ in $(seq 1 300); do
    [ -f "$file" ] && [ "$(wc -l <"$file")" -gt "$before" ] && sleep 0.2 && return 0
    sleep 0.1
  done
  echo "   rovix.exe added no line to $file"
  return 1
}
# The run log with the task numbers (process ids) masked: the clock is held, so the times agree.
# Whether rovix.exe still runs when a request's program ends is a matter of timing, so the line
# that says it was left running is left out on both sides.
masked_log() {
  sed -E -e 's/task [0-9]+/task N/g' -e '/was left running when the program ended/d' "$1"
}
# Compares everything the two runs left; prints what differs. Fails when anything does.
compare() {
  local a=$1 b=$2 f same=0
  if ! diff <(cd "$a" && ls -A) <(cd "$b" && ls -A) >/dev/null; then
    echo "   the folders hold different files (< Windows, > Linux):"
    diff <(cd "$a" && ls -A) <(cd "$b" && ls -A) | grep '^[<>]' | sed 's/^/     /'
    same=1
  fi
  for f in cvrt.txt rovixjob.txt imcode.txt cortest.txt cvrtinit.txt corvaneopen.txt correc.txt \
    corvanelog.txt; do
    [ -e "$a/$f" ] || [ -e "$b/$f" ] || continue
    if [ "$f" = corvanelog.txt ]; then
      diff -q <(masked_log "$a/$f") <(masked_log "$b/$f") >/dev/null && continue
      echo "   $f differs beyond its task numbers (< Windows, > Linux):"
      diff <(masked_log "$a/$f" | cat -v) <(masked_log "$b/$f" | cat -v) | head -n 20 |
        sed 's/^/     /'
    else
      cmp -s "$a/$f" "$b/$f" 2>/dev/null && continue
      echo "   $f differs (< Windows, > Linux; ^M is CR):"
      diff <(cat -v "$a/$f" 2>&1) <(cat -v "$b/$f" 2>&1) | head -n 20 | sed 's/^/     /'
    fi
    same=1
  done
  return $same
}

# Each case gets a wine server of its own, started by wine with the case's clock and zone (a
# running server keeps the clock it was started with). Faked file times would make wine update the
# prefix on every new date: that is switched off while the cases run.
update_stamp=$(cat "$WINEPREFIX/.update-timestamp" 2>/dev/null || true)
echo disable >"$WINEPREFIX/.update-timestamp"
restore_stamp() { printf '%s\n' "$update_stamp" >"$WINEPREFIX/.update-timestamp"; }
trap restore_stamp EXIT
differing=()
for name in "${cases[@]}"; do
  defaults
  "case_$name"
  set_case_vars
  echo "== case $name: $clock $zone $language, history to $history_end"
  wineserver -k >/dev/null 2>&1 || true
  wineserver -w >/dev/null 2>&1 || true
  prepare "$nubra" "$build/tools/rovix_standin/rovix-standin.exe"
  (cd "$nubra" && installed_wine "$prog_win\\corvane.exe" </dev/null) || true
  ok=0
  await_history "$nubra" || ok=1
  if [ "$name" = "${cases[0]}" ]; then
    [ "$(tr -d '\r\n ' <"$nubra/imcode.txt")" = 21 ] || fail "imcode.txt was not answered with 21"
    echo "   and the portable zip's program"
    prepare "$portable/NUBRA" "$build/tools/rovix_standin/rovix-standin.exe"
    (cd "$portable/NUBRA" && installed_wine "$portable"/corvane-nb-*/corvane.exe </dev/null) || true
    await_history "$portable/NUBRA" || ok=1
  fi
  prepare "$linux_nubra" "$linux/tools/rovix_standin/rovix-standin"
  (cd "$linux_nubra" &&
    timeout 60 env "${case_vars[@]}" QT_QPA_PLATFORM=offscreen "$linux/src/app/corvane") || true
  await_history "$linux_nubra" || ok=1
  compare "$nubra" "$linux_nubra" || ok=1
  if [ "$name" = "${cases[0]}" ]; then
    compare "$nubra" "$portable/NUBRA" || { echo "   (the zip's program against the installed one)"; ok=1; }
  fi
  if [ "$ok" = 0 ]; then
    echo "   the same on Windows and Linux"
  else
    differing+=("$name")
    mkdir -p "$build/e2e-failed/$name"
    cp -r "$nubra" "$build/e2e-failed/$name/windows" || true
    cp -r "$linux_nubra" "$build/e2e-failed/$name/linux" || true
  fi
done
wineserver -k >/dev/null 2>&1 || true
wineserver -w >/dev/null 2>&1 || true
restore_stamp
trap - EXIT
case_vars=()
if ((${#differing[@]})); then
  fail "${#differing[@]} of ${#cases[@]} cases differ between Windows and Linux:" \
    "${differing[*]} (their folders: $build/e2e-failed)"
fi
echo "all ${#cases[@]} cases: every file the runs wrote is the same on Windows and Linux"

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
