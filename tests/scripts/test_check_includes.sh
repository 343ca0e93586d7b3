#!/usr/bin/env bash
# scripts/check-includes.sh against small trees with one file each: it must refuse each wrong
# include naming the file and line, and let the allowed ones pass. Then a copy of the real
# sources with a wrong include planted in a pure module must fail naming that line.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
check="$root/scripts/check-includes.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# expect: "pass", or the file:line that the report must name. Lines of the file are separated
# by "|".
cases=(
  "pass                          src/core/a.cpp        #include \"core/b.h\"|#include <vector>|#include <emmintrin.h>"
  "src/core/a.cpp:2              src/core/a.cpp        #include <vector>|#include <QString>"
  "src/core/a.cpp:1              src/core/a.cpp        #include <gtest/gtest.h>"
  "src/schedule/a.h:1            src/schedule/a.h      #include \"app/program_state.h\""
  "src/analysis/a.h:1            src/analysis/a.h      #include \"platform/platform.h\""
  "src/graphs/plot.cpp:1         src/graphs/plot.cpp   #include \"graphs/plot_render.h\""
  "src/graphs/plot.cpp:1         src/graphs/plot.cpp   #include <QPainter>"
  "pass                          src/graphs/plot_area.cpp #include <QPainter>|#include \"graphs/plot.h\"|#include \"platform/platform.h\""
  "src/graphs/graph_window.cpp:2 src/graphs/graph_window.cpp #include <QWidget>|#include \"app/program_state.h\""
  "src/viewers/v.cpp:1           src/viewers/v.cpp     #include \"platform/qt_platform.h\""
  "src/viewers/v.cpp:1           src/viewers/v.cpp     #include <QString>"
  "pass                          src/info/i.cpp        #include \"corvane_version.h\"|#include <QLabel>|#include \"info/i.h\""
  "src/info/i.cpp:1              src/info/i.cpp        #include \"core/numbers.h\""
  "pass                          src/ui/u.cpp          #include \"ui/u.h\"|#include <QWidget>|#include <cmath>"
  "src/ui/u.cpp:1                src/ui/u.cpp          #include \"graphs/graph_window.h\""
  "pass                          src/platform/p.cpp    #include <unistd.h>|#include <sys/stat.h>|#include <QProcess>"
  "src/app/main_window.cpp:2     src/app/main_window.cpp #include <QWidget>|#include <unistd.h>"
  "src/app/notes.cpp:1           src/app/notes.cpp     #include <vector>"
  "pass                          src/app/run_controller.cpp #include <QTimer>|#include <QtCore/QObject>|#include \"schedule/fire_rule.h\""
  "src/app/run_controller.h:1    src/app/run_controller.h #include <QtWidgets/QWidget>"
  "src/app/run_controller.h:1    src/app/run_controller.h #include <QWidget>"
  "src/app/program_state.h:1     src/app/program_state.h #include \"app/tray_icon.h\""
  "pass                          src/app/settings_file.cpp #include \"app/settings_file.h\"|#include \"core/numbers.h\"|#include <cmath>"
  "src/app/settings_file.h:1     src/app/settings_file.h #include <QtCore/QString>"
  "pass                          src/graphs/graph_choices.h #include \"core/line_forms.h\"|#include <array>"
  "src/core/c.cpp:2              src/core/c.cpp        #ifndef _WIN32|#include <unistd.h>|#endif"
  "src/tasks/t.cpp:1             src/tasks/t.cpp       #include <vector>"
  "tests/core/t.cpp:1            tests/core/t.cpp      #include <sys/stat.h>"
  "pass                          tests/core/t.cpp      #ifndef _WIN32|#include <sys/stat.h>|#endif"
  "pass                          tests/core/t.cpp      #if !defined(_WIN32)|#include <poll.h>|#endif"
  "pass                          tests/core/t.cpp      #ifdef _WIN32|#include <windows.h>|#else|#include <unistd.h>|#endif"
  "tests/core/t.cpp:4            tests/core/t.cpp      #ifdef _WIN32|#include <windows.h>|#endif|#include <unistd.h>"
  "tools/x/m.cpp:2               tools/x/m.cpp         #ifdef _WIN32|#include <signal.h>|#endif"
  "pass                          tests/faults/f.cpp    #include <unistd.h>|#include <spawn.h>"
)

for c in "${cases[@]}"; do
  read -r expect file text <<<"$c"
  tree="$work/tree"
  rm -rf "$tree"
  mkdir -p "$tree/$(dirname "$file")"
  tr '|' '\n' <<<"$text" >"$tree/$file"
  out=$(bash "$check" "$tree" 2>&1)
  status=$?
  if [[ $expect == pass ]]; then
    if ((status != 0)); then
      echo "FAILED: $file refused: $text"$'\n'"$out"
      failures=$((failures + 1))
    fi
  elif ((status == 0)) || ! grep -q "^$expect:" <<<"$out"; then
    echo "FAILED: expected $expect reported for: $text"$'\n'"$out"
    failures=$((failures + 1))
  fi
done

# The real sources, with includes planted where they do not belong: a window in a pure module,
# widgets and the window in the run controller and the run's pieces, Qt in the settings file and
# the graph choices.
copy="$work/copy"
mkdir -p "$copy"
cp -r "$root/src" "$root/tests" "$root/tools" "$root/bench" "$copy/"
plants=(
  'src/schedule/fire_rule.cpp       #include "app/main_window.h"'
  'src/app/run_controller.cpp       #include <QWidget>'
  'src/app/run_controller_session.cpp #include "app/main_window.h"'
  'src/run/run_scheduler.cpp        #include <QWidget>'
  'src/run/analysis_run.cpp         #include "app/main_window.h"'
  'src/run/run_journal.h            #include "app/run_controller.h"'
  'src/app/settings_file.cpp        #include <QString>'
  'src/graphs/graph_choices.h       #include <QString>'
)
for p in "${plants[@]}"; do
  read -r file text <<<"$p"
  sed -i "1i $text" "$copy/$file"
done
out=$(bash "$check" "$copy" 2>&1) && echo "FAILED: the planted includes passed"$'\n'"$out" &&
  failures=$((failures + 1))
for p in "${plants[@]}"; do
  read -r file text <<<"$p"
  if ! grep -q "^$file:1: " <<<"$out"; then
    echo "FAILED: $text planted in $file went unreported"$'\n'"$out"
    failures=$((failures + 1))
  fi
done

if ((failures)); then
  echo "$failures case(s) failed"
  exit 1
fi
echo "check-includes.sh: every case as expected"
