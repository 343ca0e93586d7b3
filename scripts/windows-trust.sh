#!/usr/bin/env bash
# The process-level cases of tests/faults/test_clock_steps.cpp (the clock jumping over a window
# with catch-up on and off, running into a window, a start in a window's last second, message
# boxes left open while later windows come, restarts around a window with the log kept, rotated,
# torn or removed) against the Windows program under wine. The Linux build of that test drives
# them: the same table and checks that drive the Linux program in ctest, here starting
# `wine corvane.exe` instead (tests/faults/stepped_program.h). libfaketime is preloaded into wine
# and so into the wine server that each case starts for itself.
#
# The program is the portable zip's (unpacked: its DLLs beside it), on wine's windows platform
# with a virtual X screen. The cases are split between two shards that run side by side, each
# with a copy of the build's wine prefix, a wine server per case and its NUBRA folders under
# C:\users\Zoë Łukasiewicz\Temp. A case that fails is run once more; one that fails twice fails
# the script, with gtest's account of what differed.
#   scripts/windows-trust.sh BUILD_DIR     (after scripts/windows.sh; it runs this with its wine
#                                          settings. LINUX_BUILD, default build: the driver)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "$1" && pwd -P)
zip=$(ls "$build"/packages/corvane-nb-*-win64.zip)
standin=$build/tools/rovix_standin/rovix-standin.exe
[ -f "$standin" ] || { echo "windows-trust: no $standin" >&2; exit 1; }
[ -n "${WINEPREFIX:-}" ] || { echo "windows-trust: WINEPREFIX is not set" >&2; exit 1; }

# The Linux driver (a no-op after the main build).
LINUX_BUILD=${LINUX_BUILD:-build}
launcher=()
command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD} CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
cmake -S . -B "$LINUX_BUILD" -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} "${launcher[@]}" \
  >/dev/null
cmake --build "$LINUX_BUILD" -j"$(nproc)" --target test_clock_steps >/dev/null
driver=$(cd "$LINUX_BUILD" && pwd -P)/tests/faults/test_clock_steps

trust=$build/trust
rm -rf "$trust"
mkdir -p "$trust/program"
(cd "$trust/program" && cmake -E tar xf "$zip")
program=$(ls "$trust"/program/corvane-nb-*/corvane.exe)

# A prefix per shard, copied from the build's (its fonts and settings), with no wine server of its
# own yet. Faked file times would make wine update a prefix on every new date: switched off.
shards=2
for ((i = 0; i < shards; i++)); do
  cp -a "$WINEPREFIX" "$trust/prefix-$i" &
done
wait
for ((i = 0; i < shards; i++)); do
  rm -f "$trust/prefix-$i/.update-timestamp"
  echo disable >"$trust/prefix-$i/.update-timestamp"
  mkdir -p "$trust/prefix-$i/drive_c/users/Zoë Łukasiewicz/Temp"
done

# The program on wine's windows platform, with a screen as on Windows: a virtual X screen, shared
# by the shards.
display=:$((200 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
# At the end: every wine server and Windows process of the shards, the X screen, and the prefix
# copies (1.4 GB; the logs stay).
end_all() {
  for ((i = 0; i < shards; i++)); do
    WINEPREFIX=$trust/prefix-$i wineserver -k >/dev/null 2>&1 || true
    WINEPREFIX=$trust/prefix-$i wineserver -w >/dev/null 2>&1 || true
  done
  kill "$xvfb" 2>/dev/null || true
  rm -rf "$trust"/prefix-*
}
trap end_all EXIT
sleep 1

# Runs the driver in shard $1 of $2 with the gtest filter $3, its output into $4.
run_shard() {
  local prefix=$trust/prefix-$1
  env -u WINEPATH -u WAYLAND_DISPLAY DISPLAY="$display" WINEPREFIX="$prefix" \
    TMPDIR="$prefix/drive_c/users/Zoë Łukasiewicz/Temp" CORVANE_WINE_PROGRAM="$program" \
    CORVANE_WINE_STANDIN="$standin" GTEST_TOTAL_SHARDS="$2" GTEST_SHARD_INDEX="$1" \
    "$driver" --gtest_color=no --gtest_filter="$3" >"$4" 2>&1
}
# The cases' results in the logs given: "OK name (n ms)", "FAILED name (n ms)", ...
results() {
  grep -hE '^\[ +(OK|FAILED|SKIPPED) +\] .*\([0-9]+ ms\)$' "$@" |
    sed -E 's/^\[ +//; s/ +\] / /; s/, where GetParam\(\) = .* \(/ (/'
}
# The account of each failed case in the logs given.
accounts() {
  awk '
    /^\[ RUN / { buf = $0 "\n"; on = 1; next }
    on { buf = buf $0 "\n" }
    /^\[ +FAILED +\] .*\(/ { printf "%s", buf; buf = ""; on = 0 }
    /^\[ +(OK|SKIPPED) +\] / { buf = ""; on = 0 }
    END { if (on && buf != "") printf "%s(the driver ended here)\n", buf }' "$@"
}

start=$SECONDS
pids=()
for ((i = 0; i < shards; i++)); do
  run_shard "$i" "$shards" '*' "$trust/shard-$i.log" &
  pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid" || true; done
logs=("$trust"/shard-*.log)
echo "windows-trust: the cases against corvane.exe under wine ($((SECONDS - start)) s):"
results "${logs[@]}" | sed 's/^/  /'
for log in "${logs[@]}"; do
  grep -q '^\[==========\] .* ran\.' "$log" || { echo "the driver did not finish ($log):"; tail -n 30 "$log"; exit 1; }
done

# A case that failed is run once more, as the rest of the suite under wine is (now and then a
# program started under wine ends at once without a word): a real failure fails twice.
failed=$(results "${logs[@]}" | awk '$1 == "FAILED" { print $2 }' | paste -sd: -)
status=0
if [ -n "$failed" ]; then
  echo "---- failed, the first time:"
  accounts "${logs[@]}"
  echo "---- once more: $failed"
  run_shard 0 1 "$failed" "$trust/again.log" || true
  results "$trust/again.log" | sed 's/^/  /'
  if results "$trust/again.log" | grep -q '^FAILED' ||
    ! grep -q '^\[==========\] .* ran\.' "$trust/again.log"; then
    echo "---- failed again:"
    accounts "$trust/again.log"
    status=1
  fi
fi
passed=$(results "${logs[@]}" | grep -c '^OK' || true)
skipped=$(results "${logs[@]}" | grep -c '^SKIPPED' || true)
again=0
[ -z "$failed" ] || again=$(results "$trust/again.log" | grep -c '^OK' || true)
failed_count=$(( $(results "${logs[@]}" | grep -c '^FAILED' || true) - again ))
echo "windows-trust: $((passed + again)) passed, $failed_count failed, $skipped skipped" \
  "($((SECONDS - start)) s)"
exit $status
