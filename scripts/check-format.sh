#!/usr/bin/env bash
# Checks that every C++ file of the repository is formatted as .clang-format says, and names
# each one that is not. Fix one with: clang-format -i <file>. Usage: check-format.sh [files...]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh clang-format
if (($#)); then
  files=("$@")
else
  mapfile -t files < <(git ls-files '*.h' '*.hpp' '*.cpp' '*.cc' '*.cxx')
fi
unformatted=()
for f in "${files[@]}"; do
  clang-format --dry-run --Werror "$f" >/dev/null 2>&1 || unformatted+=("$f")
done
if ((${#unformatted[@]})); then
  printf '%s: not formatted as .clang-format says\n' "${unformatted[@]}"
  echo "check-format: ${#unformatted[@]} of ${#files[@]} files need clang-format -i" >&2
  exit 1
fi
echo "check-format: ${#files[@]} files formatted"
