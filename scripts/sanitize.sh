#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer into
# ${BUILD_DIR:-build-asan} and runs the whole test suite there. Any sanitizer report fails the
# run, leaks included, also from the programs that the tests start. Extra arguments go to
# cmake's configure step.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
BUILD_DIR=${BUILD_DIR:-build-asan}
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} -DCORVANE_SANITIZE=ON \
  -DCORVANE_BENCH=OFF "$@" >/dev/null
cmake --build "$BUILD_DIR" -j"$(nproc)"

# Reports of programs started by the tests go to files as well, so none passes unseen.
reports=$(mktemp -d)
trap 'rm -rf "$reports"' EXIT
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1:log_path=$reports/asan"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:log_path=$reports/ubsan"
# Leaks of Qt and the system libraries below it, if any, are named there; never the program's own.
if [ -s tests/lsan.supp ]; then
  export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
fi
status=0
ctest --test-dir "$BUILD_DIR" --output-on-failure -j"$(nproc)" || status=$?
# Only errors count: the leak checker may also note a thread it could not stop.
if grep -qsE "ERROR: [A-Za-z]+Sanitizer|runtime error:" "$reports"/*; then
  echo "Sanitizer reports:" >&2
  cat "$reports"/* >&2
  status=1
fi
exit "$status"
