#!/usr/bin/env bash
# Checks every #include of the C++ sources against two rules and prints each offending
# file:line. Exits 1 when any is found. Usage: check-includes.sh [ROOT] (default: this checkout).
#
# 1. Layering, for files under src/: a file may include only what the first row of RULES whose
#    pattern matches its path allows. The words of a row:
#      dir/        a project header in src/dir/ ("core/numbers.h")
#      dir/x.h     exactly that project header
#      std         the C and C++ standard libraries (<vector>, <cstdio>, <math.h>)
#      intrinsics  the compiler's SIMD headers (<emmintrin.h>, ...)
#      Qt          Qt's headers (<QWidget>, <QtCore/QString>)
#      QtCore      Qt Core's headers only: <QtCore/...>, or a <Q...> header that the installed
#                  Qt keeps in its QtCore include folder (<QObject>, <QTimer>; not <QWidget>)
#      system      any <...> header: the operating system's, third parties'
#      generated   headers that the build writes: corvane_version.h, moc and uic output
#    A file under src/ that no row matches is reported too: a new folder or a new group of files
#    gets its own row, e.g. for the run's pieces in a folder of their own:
#      "src/run/*  run/ core/ schedule/ analysis/ platform/platform.h QtCore std"
#    Patterns are bash globs with extended patterns, so @(a*|b.h) names a group of files.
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

# Files under src/          may include
RULES=(
  "src/core/*                 core/ std intrinsics"
  "src/schedule/*             core/ schedule/ runlog/ std"
  "src/runlog/*               core/ schedule/ runlog/ std"
  "src/analysis/*             core/ analysis/ std"
  "src/graphs/plot.*          core/ graphs/plot.h std"
  "src/graphs/graph_load.*    core/ graphs/graph_load.h std"
  "src/graphs/graph_choices.h core/ std"
  "src/graphs/*               graphs/ ui/ platform/platform.h Qt std"
  "src/viewers/*              core/ viewers/ platform/platform.h std"
  "src/platform/*             core/ platform/ Qt std system"
  "src/info/*                 info/ ui/ Qt std generated"
  "src/ui/*                   ui/ Qt std"
  # The run as a job: the scheduler, one run, the run journal. Qt Core, no window.
  "src/run/run_files.*        run/run_files.h core/ std"
  "src/run/*                  run/ core/ schedule/ runlog/ analysis/ platform/platform.h QtCore
                              std"
  # The settings file without Qt; the run controller (start-up, Close Program, the wiring of
  # src/run) with Qt Core and no window; the windows.
  "src/app/settings_file.*    app/settings_file.h graphs/graph_choices.h core/ std"
  "src/app/@(run_controller*|control_values.h|program_state.h|file_text.h|settings_model.*)
                              app/run_controller.h app/control_values.h app/program_state.h
                              app/file_text.h app/settings_file.h app/settings_model.h
                              graphs/graph_choices.h
                              run/ core/ schedule/ runlog/ analysis/ viewers/ platform/platform.h
                              platform/file_append.h QtCore std"
  # The run history: a table model over the log's rows (Qt Core), and its window.
  "src/app/run_history_model.*  app/run_history_model.h runlog/ schedule/ QtCore std"
  "src/app/run_history_window.* app/run_history_window.h app/run_history_model.h runlog/
                              platform/platform.h ui/ Qt std"
  "src/app/@(main_window|tray_icon|caption_widgets|program_icon).*
                              app/ graphs/graph_window.h info/ ui/ Qt std generated"
  "src/app/main.cpp           app/ platform/qt_platform.h Qt std"
)

# Folders built only on UNIX (see their CMakeLists.txt), where POSIX headers need no guard.
POSIX_FOLDERS=(tests/faults/)

GENERATED_HEADERS=(corvane_version.h)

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

# The C library's own headers (signal.h is C too, but counts as POSIX-only below).
C_STD=" assert.h complex.h ctype.h errno.h fenv.h float.h inttypes.h iso646.h limits.h locale.h "
C_STD+=" math.h setjmp.h stdalign.h stdarg.h stdatomic.h stdbool.h stddef.h stdint.h stdio.h "
C_STD+=" stdlib.h string.h tgmath.h time.h uchar.h wchar.h wctype.h "

# <name> or "name" -> its kind: project, generated, QtCore, Qt (any other), std, intrinsics,
# posix or system.
kind_of() {
  local delim=$1 name=$2
  if [[ $delim == '"' ]]; then
    local g
    for g in "${GENERATED_HEADERS[@]}"; do [[ $name == "$g" ]] && { echo generated; return; }; done
    [[ $name == *.moc || $name == moc_* || $name == ui_*.h ]] && { echo generated; return; }
    echo project
    return
  fi
  if is_posix "$name"; then echo posix
  elif [[ $name == QtCore/* || ( -n $QTCORE_DIR && $name != */* && -f $QTCORE_DIR/$name ) ]]
  then echo QtCore
  elif [[ $name == Q* ]]; then echo Qt
  elif [[ $name =~ ^[a-z_]+$ || $C_STD == *" $name "* ]]; then echo std
  elif [[ $name =~ ^[a-z0-9]*intrin\.h$ ]]; then echo intrinsics
  else echo system
  fi
}

is_posix() {
  case $1 in
    unistd.h | sys/*.h | fcntl.h | signal.h | spawn.h | dirent.h | poll.h | pthread.h) return 0 ;;
  esac
  return 1
}

# The row of RULES for a file as "pattern<TAB>words" on one line; empty when none matches. A row
# may run over several lines.
allowed_for() {
  local row pattern
  local -a words
  for row in "${RULES[@]}"; do
    read -ra words <<<"${row//$'\n'/ }"
    pattern=${words[0]}
    # shellcheck disable=SC2053  # the pattern is a glob on purpose
    if [[ $1 == $pattern ]]; then
      echo "$pattern"$'\t'"${words[*]:1}"
      return
    fi
  done
}

# Whether an include of the given kind and (for project headers) path is in the allowed words.
permits() {
  local words=$1 kind=$2 path=$3 w
  for w in $words; do
    case $w in
      system) [[ $kind != project && $kind != generated ]] && return 0 ;;
      Qt) [[ $kind == Qt || $kind == QtCore ]] && return 0 ;;
      std | QtCore | intrinsics | generated) [[ $kind == "$w" ]] && return 0 ;;
      */) [[ $kind == project && $path == "$w"* ]] && return 0 ;;
      *) [[ $kind == project && $path == "$w" ]] && return 0 ;;
    esac
  done
  return 1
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

for f in "${files[@]}"; do
  if [[ $f == src/* && -z $(allowed_for "$f") ]]; then
    report "$f:1: no row of the include rules covers this file (scripts/check-includes.sh)"
  fi
done

while IFS=$'\t' read -r file line delim name guarded windows; do
  kind=$(kind_of "$delim" "$name")
  # The Windows C runtime's own headers, in code built only for Windows.
  [[ $windows == 1 && $delim == '<' && $WINDOWS_RUNTIME == *" $name "* ]] && continue
  shown=$([[ $delim == '<' ]] && echo "<$name>" || echo "\"$name\"")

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

  [[ $file == src/* ]] || continue
  row=$(allowed_for "$file")
  [[ -n $row ]] || continue
  pattern=${row%%$'\t'*}
  words=${row#*$'\t'}
  path=$name
  # A quoted name without a folder is the header next to the file.
  if [[ $kind == project && $name != */* && -e $(dirname "$file")/$name ]]; then
    path=${file#src/}
    path=${path%/*}/$name
  fi
  [[ $kind == posix ]] && kind=system
  if ! permits "$words" "$kind" "$path"; then
    report "$file:$line: includes $shown, which $pattern may not (allowed: $words)"
    if [[ $kind == Qt && -z $QTCORE_DIR && $words == *QtCore* ]]; then
      echo "  (Qt's QtCore include folder was not found: set QTCORE_INCLUDE_DIR, or write <QtCore/...>)"
    fi
  fi
done < <(list_includes "${files[@]}")

if ((problems)); then
  echo "check-includes: $problems include(s) break the rules above" >&2
  exit 1
fi
echo "check-includes: ${#files[@]} files follow the include rules"
