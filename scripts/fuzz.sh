#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer, UndefinedBehaviorSanitizer) into
# ${BUILD_DIR:-build-fuzz} and runs each for ${FUZZ_SECONDS:-60} seconds, starting from the seed
# corpora in tests/fuzz/corpus. Fails on any crash, leak, hang, sanitizer report or broken
# property. FUZZ_TARGETS="fuzz_settings fuzz_request" runs only those.
# Inputs that failed are kept as ${BUILD_DIR}/fuzz-work/<target>/crash-* (or leak-*, timeout-*).
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD

bash scripts/deps.sh clang libclang-rt-14-dev cmake

BUILD_DIR=${BUILD_DIR:-build-fuzz}
SECONDS_EACH=${FUZZ_SECONDS:-60}
ALL_TARGETS=(fuzz_history_full fuzz_history_loadstep fuzz_seasonal fuzz_plot fuzz_settings
             fuzz_request)
read -r -a TARGETS <<<"${FUZZ_TARGETS:-${ALL_TARGETS[*]}}"

cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DCORVANE_FUZZ=ON -DCORVANE_BENCH=OFF >/dev/null
cmake --build "$BUILD_DIR" --target "${TARGETS[@]}" -j"$(nproc)"

# Longest input worth trying, by target: histories may hold long lines, the small files not.
max_len() {
  case $1 in
    fuzz_history_*|fuzz_seasonal|fuzz_plot) echo 16384 ;;
    *) echo 2048 ;;
  esac
}
seeds() {
  case $1 in
    fuzz_history_*) echo "$ROOT/tests/fuzz/corpus/history" ;;
    *) echo "$ROOT/tests/fuzz/corpus/$1" ;;
  esac
}

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:allocator_may_return_null=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
failed=()
for t in "${TARGETS[@]}"; do
  bin=$(find "$BUILD_DIR" -type f -name "$t" -perm -u+x | head -n1)
  [ -n "$bin" ] && bin=$(realpath "$bin")
  if [ -z "$bin" ]; then
    echo "== $t: not built" >&2
    failed+=("$t")
    continue
  fi
  work="$BUILD_DIR/fuzz-work/$t"
  mkdir -p "$work/corpus"
  log="$work/fuzz.log"
  echo "== $t: ${SECONDS_EACH}s"
  # New inputs go to the work corpus; the committed seeds are only read.
  if (cd "$work" && "$bin" -max_total_time="$SECONDS_EACH" -timeout=10 \
        -rss_limit_mb=2048 -max_len="$(max_len "$t")" -print_final_stats=1 \
        -artifact_prefix="$PWD/" corpus "$(seeds "$t")") >"$log" 2>&1 &&
      ! grep -qE "ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error:" "$log"; then
    grep -E "^stat::number_of_executed_units|^Done" "$log" | tr '\n' ' '
    echo
  else
    echo "== $t FAILED; the last lines of $log:" >&2
    tail -n 40 "$log" >&2
    failed+=("$t")
  fi
done

if ((${#failed[@]})); then
  echo "Fuzzing found faults in: ${failed[*]}" >&2
  exit 1
fi
echo "Fuzzing: ${#TARGETS[@]} passed, 0 failed"
