#!/usr/bin/env bash
# Long run of the real program on Qt's offscreen platform with the scheduler on and a run due
# every minute. A settings file holds one hour and minute, so the program is started afresh for
# each minute with the next minute scheduled: it starts about 30 seconds before the minute and is
# stopped about 25 seconds after it. The retrieval stand-in is installed as rovix.exe and adds one
# line to correc.txt per run.
#
# Reports the runs made (lines added to correc.txt, one expected per minute), the CPU seconds each
# process used (utime + stime from /proc/<pid>/stat) and its resident memory shortly after start
# and just before the end.
#
#   LONGRUN_MINUTES=10 BUILD_DIR=build bash scripts/longrun.sh
#
# Needs Linux (/proc). Exits 1 when a minute did not get exactly one run.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
minutes=${LONGRUN_MINUTES:-10}
build=${BUILD_DIR:-build}
case "$build" in /*) ;; *) build="$root/$build" ;; esac
corvane="$build/src/app/corvane"
standin="$build/tools/rovix_standin/rovix-standin"
for f in "$corvane" "$standin"; do
    if [[ ! -x "$f" ]]; then
        echo "longrun: $f is missing; build the targets corvane and rovix-standin first" >&2
        exit 2
    fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/corvane-longrun.XXXXXX")
pid=""
cleanup() {
    if [[ -n "$pid" ]] && kill -0 "$pid" 2>/dev/null; then kill "$pid" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT
cp "$standin" "$work/rovix.exe"
cd "$work"

tick=$(getconf CLK_TCK)
page_kb=$(( $(getconf PAGESIZE) / 1024 ))

# Settings with the scheduler on, every weekday, the given hour index and minutes.
write_settings() {
    printf '0\r\nAtlanta\r\nc:\\nubra\r\n60\r\n1,1,1,1,1,1,1\r\n%d\r\n%d\r\n1\r\n0\r\n' "$1" "$2" \
        >cvrtinit.txt
    printf '180,1,0,0,1,1,0,1,1,0,0\r\n0\r\n' >>cvrtinit.txt
}

# CPU seconds (user + system) and resident kB of a live process.
cpu_seconds() { awk -v t="$tick" '{ sub(/^.*\) /, ""); printf "%.2f", ($12 + $13) / t }' "/proc/$1/stat"; }
rss_kb() { awk -v p="$page_kb" '{ sub(/^.*\) /, ""); print $22 * p }' "/proc/$1/stat"; }
# Analysis lines of correc.txt (they begin with a date; the preamble and header do not).
lines() { if [[ -f correc.txt ]]; then grep -cE '^[0-9]+/[0-9]+/[0-9]+ ' correc.txt || true; else echo 0; fi; }

printf '%-6s %-5s %5s %9s %9s %9s %s\n' minute due runs cpu_s rss_start rss_end note
total_cpu=0
alive=0
failures=0
first_rss=""
last_rss=""
for ((i = 1; i <= minutes; i++)); do
    # The next minute that begins at least 30 seconds from now.
    now=$(date +%s)
    due=$(( (now + 30 + 59) / 60 * 60 ))
    write_settings "$(date -d "@$due" +%-H)" "$(date -d "@$due" +%-M)"
    sleep $(( due - 30 - now > 0 ? due - 30 - now : 0 ))
    before=$(lines)
    started=$(date +%s)
    QT_QPA_PLATFORM=offscreen "$corvane" >corvane.log 2>&1 &
    pid=$!
    sleep 3
    rss_start=$(rss_kb "$pid")
    # Until 25 seconds after the scheduled minute began.
    sleep $(( due + 25 - $(date +%s) ))
    if ! kill -0 "$pid" 2>/dev/null; then
        echo "longrun: the program ended by itself in minute $i" >&2
        cat corvane.log >&2
        exit 1
    fi
    cpu=$(cpu_seconds "$pid")
    rss_end=$(rss_kb "$pid")
    alive=$((alive + $(date +%s) - started))
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    pid=""
    sleep 1  # the stand-in has long finished its line
    runs=$(( $(lines) - before ))
    note=""
    if [[ "$runs" -ne 1 ]]; then note="EXPECTED 1 RUN"; failures=$((failures + 1)); fi
    printf '%-6s %-5s %5d %9s %9s %9s %s\n' "$i" "$(date -d "@$due" +%H:%M)" "$runs" "$cpu" \
        "$rss_start" "$rss_end" "$note"
    total_cpu=$(awk -v a="$total_cpu" -v b="$cpu" 'BEGIN { printf "%.2f", a + b }')
    [[ -z "$first_rss" ]] && first_rss=$rss_start
    last_rss=$rss_end
done

total_runs=$(lines)
echo "runs made: $total_runs in $minutes minutes (one expected per minute)"
echo "CPU seconds: $total_cpu in $alive s of program time," \
    "$(awk -v c="$total_cpu" -v w="$alive" 'BEGIN { printf "%.3f", 100 * c / w }') % of one core" \
    "(start-up of each process included)"
echo "resident memory: ${first_rss} kB at the start, ${last_rss} kB at the end"
if [[ "$failures" -ne 0 || "$total_runs" -ne "$minutes" ]]; then
    echo "longrun: FAILED ($failures minutes without exactly one run)" >&2
    exit 1
fi
