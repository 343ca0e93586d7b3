#!/usr/bin/env bash
# Times the immediate-run process (corvane started in a fresh folder with a settings file,
# imcode.txt holding 20 and the stand-in as rovix.exe: start, load settings, run, end) against a
# bare Qt Widgets program that creates one window and quits, on Qt's offscreen platform.
# Prints the median times and their ratio; fails when the ratio is above 2.
#
# Usage: bench/startup/startup_ratio.sh [build-dir] [repetitions]
#   build-dir defaults to $BUILD_DIR or build/, repetitions to $REPS or 15.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-${BUILD_DIR:-build}}
case "$build" in /*) ;; *) build="$root/$build" ;; esac
reps=${2:-${REPS:-15}}
limit=2

find_bin() { find "$build" -type f -name "$1" -perm -u+x 2>/dev/null | head -n 1; }
corvane=$(find_bin corvane)
standin=$(find_bin rovix-standin)
bare=$(find_bin bench_bare_window)
for pair in "corvane:$corvane" "rovix-standin:$standin" "bench_bare_window:$bare"; do
  if [ -z "${pair#*:}" ]; then
    echo "startup_ratio: ${pair%%:*} is not built in $build (build it first)" >&2
    exit 2
  fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
cp "$standin" rovix.exe
# Scheduler off, no close-after-run, prior-years box clear: no message box can wait for a click.
printf '%s\r\n' 0 Atlanta 'c:\nubra' 60 1,1,1,1,1,1,1 2 30 0 0 180,1,0,0,1,1,0,1,1,0,0 0 \
  > cvrtinit.txt
export QT_QPA_PLATFORM=offscreen

# Wall time of one command in microseconds; the command must succeed.
elapsed_us() {
  local start end
  start=$(date +%s%N)
  if ! timeout 60 "$@" > /dev/null 2>&1; then
    echo "startup_ratio: '$*' failed in $work" >&2
    exit 2
  fi
  end=$(date +%s%N)
  echo $(((end - start) / 1000))
}

immediate_run() {
  printf '20\r\n' > imcode.txt
  elapsed_us "$corvane"
  if [ "$(tr -d '\r\n ' < imcode.txt)" != 21 ]; then
    echo "startup_ratio: corvane did not acknowledge imcode.txt (it holds $(cat imcode.txt))" >&2
    exit 2
  fi
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
spread() { sort -n | awk '{ v[NR] = $1 } END { printf "%.1f-%.1f", v[1] / 1000, v[NR] / 1000 }'; }

# rovix.exe works on after corvane has ended; wait (untimed) until it has appended its line, so
# that it does not run during the next measurement of either program.
runs=0
await_analysis() {
  runs=$((runs + 1))
  for _ in $(seq 100); do
    [ "$(grep -c 'nbf' correc.txt 2> /dev/null || true)" -ge "$runs" ] && return
    sleep 0.02
  done
}

# One warm-up of each fills the file cache; then the two alternate so that the machine's load
# falls on both alike.
elapsed_us "$bare" > /dev/null
immediate_run > /dev/null
await_analysis
bare_times=()
run_times=()
for _ in $(seq "$reps"); do
  bare_times+=("$(elapsed_us "$bare")")
  run_times+=("$(immediate_run)")
  await_analysis
done

bare_median=$(printf '%s\n' "${bare_times[@]}" | median)
run_median=$(printf '%s\n' "${run_times[@]}" | median)
ratio=$(awk -v a="$run_median" -v b="$bare_median" 'BEGIN { printf "%.2f", a / b }')

lines=$(grep -c 'nbf' correc.txt 2> /dev/null || true)

printf 'bare window:    median %6.1f ms over %d runs (%s ms)\n' \
  "$(awk -v t="$bare_median" 'BEGIN { print t / 1000 }')" "$reps" \
  "$(printf '%s\n' "${bare_times[@]}" | spread)"
printf 'immediate run:  median %6.1f ms over %d runs (%s ms; %s analysis lines in correc.txt)\n' \
  "$(awk -v t="$run_median" 'BEGIN { print t / 1000 }')" "$reps" \
  "$(printf '%s\n' "${run_times[@]}" | spread)" "${lines:-0}"
echo "ratio: $ratio (limit $limit)"
if awk -v r="$ratio" -v l="$limit" 'BEGIN { exit !(r > l) }'; then
  echo "startup_ratio: the immediate-run process takes more than $limit times as long" >&2
  exit 1
fi
