#!/usr/bin/env bash
# Times one seasonal pass over a 1,000,000-line correc.txt against mawk summing the same five
# fields (9, 12, 13, 15, 24) of the same file, side by side, and fails when the pass takes more
# than half of mawk's time.
#
#   bench/seasonal/seasonal_vs_mawk.sh [BUILD_DIR] [LINES]
set -euo pipefail

build="${1:-${BUILD_DIR:-build}}"
lines="${2:-1000000}"
rounds=5
build="$(cd "$build" && pwd)"
pass="$build/bench/seasonal/bench_seasonal_pass"
gen="$build/tools/genhistory/corvane-genhistory"

command -v mawk >/dev/null || { echo "mawk is not installed" >&2; exit 2; }
[ -x "$pass" ] || { echo "build bench_seasonal_pass first ($pass missing)" >&2; exit 2; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"

[ -x "$gen" ] || { echo "build corvane-genhistory first ($gen missing)" >&2; exit 2; }
"$gen" --lines "$lines" --end-date 2016-05-17 --out correc.txt >/dev/null
echo "history: $lines lines from corvane-genhistory"
echo "size: $(wc -c <correc.txt) bytes"
cat correc.txt >/dev/null  # both readers start from a warm cache

now() { date +%s%N; }
best_pass=""
best_mawk=""
for ((i = 1; i <= rounds; i++)); do
    t0=$(now)
    "$pass" >/dev/null
    t1=$(now)
    mawk '{ a += $9; b += $12; c += $13; d += $15; e += $24 } END { print a, b, c, d, e }' \
        correc.txt >/dev/null
    t2=$(now)
    p=$(((t1 - t0) / 1000000))
    m=$(((t2 - t1) / 1000000))
    echo "round $i: pass ${p} ms, mawk ${m} ms"
    if [ -z "$best_pass" ] || [ "$p" -lt "$best_pass" ]; then best_pass=$p; fi
    if [ -z "$best_mawk" ] || [ "$m" -lt "$best_mawk" ]; then best_mawk=$m; fi
done

ratio=$(awk -v p="$best_pass" -v m="$best_mawk" 'BEGIN { printf "%.3f", (m > 0 ? p / m : 99) }')
echo "best: pass ${best_pass} ms, mawk ${best_mawk} ms, ratio pass/mawk = $ratio (limit 0.5)"
if awk -v r="$ratio" 'BEGIN { exit !(r <= 0.5) }'; then
    echo "PASS"
else
    echo "FAIL: the seasonal pass takes more than half of mawk's time" >&2
    exit 1
fi
