#!/usr/bin/env bash
# scripts/ctest-reruns.sh fed with made-up output of `ctest -j2 --repeat until-pass:2`, run after
# run with one record: a rerun with no record only prints; the same test rerun in two runs in a row
# fails, naming it; a different test, or a run without reruns in between, does not fail; a test
# that failed both times is ctest's to report, not a rerun.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
reruns="$here/../../scripts/ctest-reruns.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
record="$work/reruns-previous.txt"
failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

# One result line of ctest: count ("" for a rerun, which ctest prints without one), number, name,
# result ("Passed", "Failed", "Timeout", "Exception: SegFault").
result() {
  local mark="   "
  [ "$4" = Passed ] || mark="***"
  printf '%-4s Test %3s: %s %s%s%s    0.05 sec\n' "$1" "#$2" "$3" \
    "$(printf '%*s' $((60 - ${#3})) '' | tr ' ' .)" "$mark" "$4"
}
# Run A: Flaky.Once fails at first and passes on its rerun; Bad.Always fails both times; the
# output of failed tests comes between the lines, as --output-on-failure prints it.
{
  echo "Test project /work/build-windows"
  echo "    Start 1: Flaky.Once"
  echo "    Start 2: Good.One"
  result 1/4 1 Flaky.Once Failed
  echo "[  FAILED  ] Test #9: nothing ... 1 sec"
  echo
  echo "    Start 1: Flaky.Once"
  result 2/4 2 Good.One Passed
  result "" 1 Flaky.Once Passed
  result 3/4 3 Bad.Always Failed
  result "" 3 Bad.Always Failed
  result 4/4 4 "Widgets test with a long name and blanks in it" Passed
  echo
  echo "75% tests passed, 1 tests failed out of 4"
} >"$work/a.log"
# Run B: another test needed its rerun, one that wine ended with an exception; Flaky.Once passed.
{
  result 1/3 1 Flaky.Once Passed
  result 2/3 5 MainWindow.Starts "Exception: SegFault"
  echo "    Start 5: MainWindow.Starts"
  result "" 5 MainWindow.Starts Passed
  result 3/3 6 "Graph window.Plots" Timeout
  result "" 6 "Graph window.Plots" Passed
} >"$work/b.log"
# Run C: no rerun at all.
{
  result 1/2 1 Flaky.Once Passed
  result 2/2 5 MainWindow.Starts Passed
} >"$work/c.log"

# run LOG EXPECTED_STATUS: runs the script, leaving its output in $out.
run() {
  out=$(bash "$reruns" "$work/$1" "$record" 2>&1)
  status=$?
  [ "$status" = "$2" ] || fail "$1: exit status $status, expected $2"$'\n'"$out"
}
names() { grep -q -- "$2" <<<"$out" || fail "$1: the output does not name $2"$'\n'"$out"; }
omits() { ! grep -q -- "$2" <<<"$out" || fail "$1: the output names $2"$'\n'"$out"; }
recorded() {
  [ "$(cat "$record" 2>/dev/null)" = "$2" ] ||
    fail "$1: the record holds '$(cat "$record" 2>/dev/null)', expected '$2'"
}

# No record yet: the rerun prints and is recorded.
run a.log 0
names "first run" "Flaky.Once needed its rerun (first run: Failed)"
omits "first run" "Bad.Always"
omits "first run" "Good.One"
omits "first run" "previous one"
recorded "first run" "Flaky.Once"

# The same test rerun again: the run fails, naming it.
run a.log 1
names "same test twice" "Flaky.Once needed a rerun in this run and in the previous one"
recorded "same test twice" "Flaky.Once"

# Other tests rerun: they print, nothing fails, the record holds them instead.
run b.log 0
names "other tests" "MainWindow.Starts needed its rerun (first run: Exception: SegFault)"
names "other tests" "Graph window.Plots needed its rerun (first run: Timeout)"
omits "other tests" "Flaky.Once"
omits "other tests" "previous one"
recorded "other tests" $'MainWindow.Starts\nGraph window.Plots'

# A run without reruns empties the record: the same reruns after it only print.
run c.log 0
[ -z "$out" ] || fail "no reruns: printed $out"
recorded "no reruns" ""
run b.log 0
omits "after a clean run" "previous one"

# Output without any test result leaves the record alone; wrong use is told.
run b.log 1
printf 'Test project /x\nNo tests were found!!!\n' >"$work/none.log"
run none.log 0
recorded "no results" $'MainWindow.Starts\nGraph window.Plots'
out=$(bash "$reruns" "$work/a.log" 2>&1) && fail "one argument was taken"
out=$(bash "$reruns" "$work/missing.log" "$record" 2>&1); [ $? = 2 ] || fail "a missing log"

if ((failures)); then
  echo "$failures check(s) failed"
  exit 1
fi
echo "ctest-reruns.sh: every case as expected"
