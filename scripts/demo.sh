#!/usr/bin/env bash
# Installs dependencies, builds, prepares a demo folder and runs the program in it.
# With a display the real window opens; without one, one complete immediate run is made on Qt's
# offscreen platform and its results are printed.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd -P)
# The demo folder: DEMO_DIR or demo/, always inside this checkout. Only a folder that this script
# made (it holds the marker file) is ever removed; anything else stops the demo.
demo=$(cd "$root" && realpath -m -- "${DEMO_DIR:-demo}")
marker=.corvane-demo-folder
if [ "${DEMO_DIR+set}" = set ] && [ -z "$DEMO_DIR" ]; then
  echo "demo: DEMO_DIR is empty; unset it to use $root/demo" >&2
  exit 1
fi
case $demo in
  "$root"/?*) ;;
  *) echo "demo: the demo folder must be a folder inside $root, not '${DEMO_DIR:-}'" >&2; exit 1 ;;
esac
if [ -L "$demo" ] || { [ -e "$demo" ] && [ ! -f "$demo/$marker" ]; }; then
  echo "demo: $demo exists but was not made by this script; move it away or set DEMO_DIR" >&2
  exit 1
fi
bash scripts/deps.sh
# The build's own progress goes to a log, shown only when the build fails.
mkdir -p "${BUILD_DIR:-build}"
build=$(cd "${BUILD_DIR:-build}" && pwd)
echo "== Building into $build"
if ! bash scripts/build.sh >"$build/demo-build.log" 2>&1; then
  cat "$build/demo-build.log" >&2
  echo "demo: the build failed (log above, also in $build/demo-build.log)" >&2
  exit 1
fi
corvane=$build/src/app/corvane
standin=$build/tools/rovix_standin/rovix-standin
genhistory=$build/tools/genhistory/corvane-genhistory
for b in "$corvane" "$standin" "$genhistory"; do
  [ -x "$b" ] || { echo "demo: $b is missing from the build" >&2; exit 1; }
done

if [ -e "$demo" ]; then rm -rf -- "$demo"; fi
mkdir -p "$demo"
touch "$demo/$marker"
cp "$standin" "$demo/rovix.exe"
yesterday=$(date -d yesterday +%F)
"$genhistory" --seed 7 --lines 1095 --end-date "$yesterday" --out "$demo/correc.txt"
cd "$demo"
# Qt wants a private runtime folder. Where the session has none (root on a fresh machine), the
# demo gives the program one of its own, so that Qt's warning about it does not bury the results;
# any other warning still shows.
if [ -z "${XDG_RUNTIME_DIR:-}" ] || [ ! -d "$XDG_RUNTIME_DIR" ]; then
  mkdir -m 0700 "$demo/.runtime"
  export XDG_RUNTIME_DIR=$demo/.runtime
fi

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "Demo folder: $demo (no settings file yet, so the first-use message shows)"
  exec "$corvane"
fi

# No display: one immediate run through imcode.txt, with a settings file so that no message box
# waits for a click.
printf '%s\r\n' 0 Atlanta 'c:\nubra' 60 1,1,1,1,1,1,1 2 30 0 0 180,1,0,0,1,1,0,1,1,0,0 1 > cvrtinit.txt
printf '20\r\n' > imcode.txt
before=$(wc -l < correc.txt)
QT_QPA_PLATFORM=offscreen timeout 120 "$corvane"
# rovix.exe works on its own after the program has ended: give it a moment.
for _ in $(seq 50); do [ "$(wc -l < correc.txt)" -gt "$before" ] && break; sleep 0.1; done
echo "== Demo folder: $demo"
echo "== Settings used (cvrtinit.txt)"; cat cvrtinit.txt | tr -d '\r'
echo "== imcode.txt after the run"; tr -d '\r' < imcode.txt
echo "== cvrt.txt written by the run"; tr -d '\r' < cvrt.txt
echo "== rovixjob.txt"; tr -d '\r' < rovixjob.txt
echo "== Seasonal report (cortest.txt)"; tr -d '\r' < cortest.txt 2>/dev/null | tail -n 12 || true
echo "== New last line of correc.txt"; tail -n 1 correc.txt | tr -d '\r'
echo "== Run log (corvanelog.txt)"; tr -d '\r' < corvanelog.txt
