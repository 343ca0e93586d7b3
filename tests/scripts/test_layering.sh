#!/usr/bin/env bash
# The layering as the compiler sees it: a one-line source that includes the main window's header
# ("app/main_window.h") must fail to compile, with that very header not found, when given the
# include directories of a library below the windows. The same line compiles with the main
# window's own library (so the header is there to be found), and each library's own header
# compiles with its directories (so they were read right).
# Usage: test_layering.sh <c++ compiler> <folder of <library>.dirs files, one directory a line>
set -uo pipefail
compiler=$1
dirs_folder=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# Compiles `text` with the include directories of `lib`; prints the compiler's messages.
compile() {
  local lib=$1 text=$2
  local -a flags=()
  local dir
  while IFS= read -r dir; do
    [[ -n $dir ]] && flags+=("-I$dir")
  done <"$dirs_folder/$lib.dirs"
  printf '%s\n' "$text" >"$work/plant.cpp"
  "$compiler" -std=c++20 -fPIC -fsyntax-only "${flags[@]}" "$work/plant.cpp" 2>&1
}

plant='#include "app/main_window.h"'
# <library>  <a header of its own>
libraries=(
  "corvane_core       core/numbers.h"
  "corvane_schedule   schedule/fire_rule.h"
  "corvane_runlog     runlog/run_history.h"
  "corvane_analysis   analysis/seasonal_analysis.h"
  "corvane_run_files  run/run_files.h"
  "corvane_run        run/run_scheduler.h"
  "corvane_plot       graphs/plot.h"
)
for row in "${libraries[@]}"; do
  read -r lib own <<<"$row"
  if ! out=$(compile "$lib" "#include \"$own\""); then
    echo "FAILED: $own does not compile with the include directories of $lib"$'\n'"$out"
    failures=$((failures + 1))
  fi
  if out=$(compile "$lib" "$plant"); then
    echo "FAILED: $lib can include app/main_window.h"
    failures=$((failures + 1))
  elif ! grep -qE "error: app/main_window\.h: No such file|'app/main_window\.h' file not found" \
    <<<"$out"; then
    echo "FAILED: with the include directories of $lib, app/main_window.h failed to compile" \
      "for another reason than not being found:"$'\n'"$out"
    failures=$((failures + 1))
  fi
done

if ! out=$(compile corvane_app "$plant"); then
  echo "FAILED: app/main_window.h does not compile with the include directories of corvane_app"
  echo "$out"
  failures=$((failures + 1))
fi

if ((failures)); then
  echo "$failures case(s) failed"
  exit 1
fi
echo "layering: the main window's header is out of reach of every library below it"
