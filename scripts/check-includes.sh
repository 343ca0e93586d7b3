#!/usr/bin/env bash
# Checks what the compiler cannot see in the #include lines of the C++ sources, and prints each
# offending file:line. Exits 1 when any is found. Usage: check-includes.sh [ROOT] (default: this
# checkout).
#
# Which project headers a library may include is the compiler's business: each library's include
# directories name only the folders of what it links (cmake/corvane_headers.cmake), so a wrong
# include fails to compile (tests/scripts/test_layering.sh). Two rules are finer than that:
#
# 1. Qt Core only: the files of QTCORE_ONLY belong to libraries that link Qt Core, whose include
#    folder also holds the way to the other Qt modules (<QtWidgets/QWidget>). They may include
#    Qt Core's headers only: <QtCore/...>, or a <Q...> header that the installed Qt keeps in its
#    QtCore include folder (<QObject>, <QTimer>; not <QWidget>). Patterns are bash globs with
#    extended patterns, so @(a*|b.h) names a group of files.
#
# 2. POSIX-only headers (unistd.h, sys/*.h, fcntl.h, signal.h, spawn.h, dirent.h, poll.h,
#    pthread.h) stay out of the code that builds for Windows. They may appear
#      - in src/platform/, the one seam to the operating system;
#      - in the folders of POSIX_FOLDERS, which their CMakeLists.txt builds only where UNIX is
#        true;
#      - in tests/, bench/ and tools/ inside a block that Windows skips: #ifndef _WIN32,
#        #if !defined(_WIN32), or the #else of #ifdef _WIN32.
#    Anywhere else under src/ a guard does not help: call the platform seam instead.
#
# Inside an #ifdef _WIN32 block (code built only for Windows), the Windows C runtime's own
# headers of WINDOWS_RUNTIME (<io.h>, <fcntl.h>, <sys/stat.h>, ...) pass both rules.

# The run as a job (src/run, Qt Core, no window) and the program session with its models (Qt Core,
# no window).
QTCORE_ONLY=(
  "src/run/*"
  "src/app/@(program_session*|control_values.h|program_state.h|settings_model.*|run_history_model.*|site_name.*)"
)

# Folders built only on UNIX (see their CMakeLists.txt), where POSIX headers need no guard.
POSIX_FOLDERS=(tests/faults/)

# The Windows C runtime's headers that Windows-only blocks may include anywhere.
WINDOWS_RUNTIME=" io.h fcntl.h share.h sys/stat.h sys/types.h windows.h "

set -euo pipefail
shopt -s extglob
ROOT=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$ROOT"

# Qt Core's include folder: QTCORE_INCLUDE_DIR, else asked of the installed Qt's qmake, else the
# usual Debian places. Without it only <QtCore/...> counts as Qt Core.
find_qtcore_dir() {
  local q h d
  if [[ -n ${QTCORE_INCLUDE_DIR:-} ]]; then echo "$QTCORE_INCLUDE_DIR"; return; fi
  for q in qmake6 qmake; do
    command -v "$q" >/dev/null 2>&1 || continue
    h=$("$q" -query QT_INSTALL_HEADERS 2>/dev/null) || continue
    [[ -d $h/QtCore ]] && { echo "$h/QtCore"; return; }
  done
  for d in /usr/include/*/qt6/QtCore /usr/include/qt6/QtCore; do
    [[ -d $d ]] && { echo "$d"; return; }
  done
}
QTCORE_DIR=$(find_qtcore_dir)


# <name> -> its kind: posix, QtCore, Qt (any other module) or other.
kind_of() {
  local name=$1
  if is_posix "$name"; then echo posix
  elif [[ $name == QtCore/* || ( -n $QTCORE_DIR && $name != */* && -f $QTCORE_DIR/$name ) ]]
  then echo QtCore
  elif [[ $name == Q* ]]; then echo Qt
  else echo other
  fi
}

is_posix() {
  case $1 in
    unistd.h | sys/*.h | fcntl.h | signal.h | spawn.h | dirent.h | poll.h | pthread.h) return 0 ;;
  esac
  return 1
}

# The pattern of QTCORE_ONLY that the file matches; empty when none does.
qtcore_only() {
  local pattern
  for pattern in "${QTCORE_ONLY[@]}"; do
    # shellcheck disable=SC2053  # the pattern is a glob on purpose
    [[ $1 == $pattern ]] && { echo "$pattern"; return; }
  done
  return 0
}

# One line per #include: file, line, delimiter, name, and 1 when inside a block Windows skips.
list_includes() {
  awk '
    FNR == 1 { depth = 0 }
    /^[ \t]*#[ \t]*(if|ifdef|ifndef)[ \t(!]/ {
      depth++
      line = $0
      gsub(/[ \t()]/, "", line)
      if (line ~ /^#ifndef_WIN32$/ || line ~ /^#if!defined_WIN32$/) { side[depth] = "posix" }
      else if (line ~ /^#ifdef_WIN32$/ || line ~ /^#ifdefined_WIN32$/) { side[depth] = "windows" }
      else { side[depth] = "other" }
      posix[depth] = (side[depth] == "posix")
      win[depth] = (side[depth] == "windows")
      next
    }
    /^[ \t]*#[ \t]*elif/ { posix[depth] = 0; win[depth] = 0; next }
    /^[ \t]*#[ \t]*else/ {
      posix[depth] = (side[depth] == "windows")
      win[depth] = (side[depth] == "posix")
      next
    }
    /^[ \t]*#[ \t]*endif/ { if (depth > 0) depth--; next }
    /^[ \t]*#[ \t]*include[ \t]*[<"]/ {
      rest = $0
      sub(/^[ \t]*#[ \t]*include[ \t]*/, "", rest)
      delim = substr(rest, 1, 1)
      close_char = (delim == "<") ? ">" : "\""
      name = substr(rest, 2)
      end = index(name, close_char)
      if (end == 0) next
      name = substr(name, 1, end - 1)
      guarded = 0
      windows = 0
      for (i = 1; i <= depth; i++) { if (posix[i]) guarded = 1; if (win[i]) windows = 1 }
      printf "%s\t%d\t%s\t%s\t%d\t%d\n", FILENAME, FNR, delim, name, guarded, windows
    }
  ' "$@"
}

mapfile -t files < <(find src tests tools bench -type f \
  \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.cc' -o -name '*.cxx' \) \
  2>/dev/null | sort)
((${#files[@]})) || { echo "check-includes: no C++ files under $ROOT" >&2; exit 2; }

problems=0
report() {
  echo "$1"
  problems=$((problems + 1))
}

while IFS=$'\t' read -r file line delim name guarded windows; do
  [[ $delim == '<' ]] || continue  # project headers: the compiler's business
  kind=$(kind_of "$name")
  # The Windows C runtime's own headers, in code built only for Windows.
  [[ $windows == 1 && $delim == '<' && $WINDOWS_RUNTIME == *" $name "* ]] && continue
  shown="<$name>"

  if [[ $kind == posix && $file != src/platform/* ]]; then
    in_posix_folder=0
    for d in "${POSIX_FOLDERS[@]}"; do [[ $file == "$d"* ]] && in_posix_folder=1; done
    if ((!in_posix_folder)) && [[ $file == src/* || $guarded == 0 ]]; then
      if [[ $file == src/* ]]; then
        report "$file:$line: includes $shown, a POSIX-only header, outside src/platform"
      else
        report "$file:$line: includes $shown, a POSIX-only header, without #ifndef _WIN32"
      fi
      continue
    fi
  fi

  [[ $kind == Qt ]] || continue
  pattern=$(qtcore_only "$file")
  if [[ -n $pattern ]]; then
    report "$file:$line: includes $shown, which $pattern may not (Qt Core only)"
    if [[ -z $QTCORE_DIR ]]; then
      echo "  (Qt's QtCore include folder was not found: set QTCORE_INCLUDE_DIR, or write <QtCore/...>)"
    fi
  fi
done < <(list_includes "${files[@]}")

if ((problems)); then
  echo "check-includes: $problems include(s) break the rules above" >&2
  exit 1
fi
echo "check-includes: ${#files[@]} files follow the include rules"
