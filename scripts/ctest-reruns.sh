#!/usr/bin/env bash
# Which tests of a ctest run with `--repeat until-pass:N` passed only when run again, from that
# run's output: each is printed, and the names are kept in RECORD for the next run. When a test
# needed a rerun in the previous run too (RECORD names it), this fails: a test that wine ends at
# start now and then may need a rerun once, but not run after run. Without RECORD a rerun only
# prints. Tests that failed every time are ctest's to report, not this script's.
#   scripts/ctest-reruns.sh CTEST_OUTPUT RECORD
# Exit status: 0, or 1 when a test needed a rerun in two runs in a row, or 2 on wrong use.
set -euo pipefail
if (($# != 2)); then
  echo "usage: $0 CTEST_OUTPUT RECORD" >&2
  exit 2
fi
log=$1 record=$2
[ -r "$log" ] || { echo "ctest-reruns: cannot read the ctest output $log" >&2; exit 2; }

# ctest prints one line for each time it ran a test, the first with its count, a rerun without:
#   12/80 Test #12: Name .....................***Exception: SegFault  0.03 sec
#         Test #12: Name .....................   Passed    0.01 sec
# For each test: the first result that was not Passed, and whether its last result was Passed.
result='^ *([0-9]+/[0-9]+ +)?Test +#[0-9]+: (.*[^ ]) \.+ *(\*\*\*)?(.*[^ ]) +[0-9.]+ sec *$'
declare -A first_failure=() last_passed=()
order=()
seen=0
while IFS= read -r line || [ -n "$line" ]; do
  line=${line%$'\r'}
  [[ $line =~ $result ]] || continue
  seen=1
  name=${BASH_REMATCH[2]}
  status=${BASH_REMATCH[4]}
  [[ -v "last_passed[$name]" ]] || order+=("$name")
  if [ "$status" = Passed ]; then
    last_passed[$name]=1
  else
    last_passed[$name]=0
    [[ -v "first_failure[$name]" ]] || first_failure[$name]=$status
  fi
done <"$log"

reruns=()
for name in "${order[@]}"; do
  if [[ -v "first_failure[$name]" ]] && [ "${last_passed[$name]}" = 1 ]; then
    reruns+=("$name")
    echo "ctest-reruns: $name needed its rerun (first run: ${first_failure[$name]})"
  fi
done

previous=()
[ -f "$record" ] && mapfile -t previous <"$record"
again=()
for name in "${reruns[@]}"; do
  for before in "${previous[@]}"; do
    [ "$name" = "$before" ] && again+=("$name") && break
  done
done

if ((seen)); then
  ((${#reruns[@]})) && printf '%s\n' "${reruns[@]}" >"$record" || : >"$record"
else
  echo "ctest-reruns: no test results in $log; $record left as it was" >&2
fi

if ((${#again[@]})); then
  for name in "${again[@]}"; do
    echo "ctest-reruns: $name needed a rerun in this run and in the previous one ($record):" \
      "more often than wine's odd start explains; look into it" >&2
  done
  exit 1
fi
exit 0
