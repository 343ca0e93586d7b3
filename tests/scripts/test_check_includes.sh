#!/usr/bin/env bash
# scripts/check-includes.sh against small trees with one file each: it must refuse each wrong
# include (a POSIX-only header outside the seam, a Qt module beyond Qt Core where only Qt Core is
# linked) naming the file and line, and let the allowed ones pass. Then a copy of the real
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
  "pass                          src/core/a.cpp        #include \"app/main_window.h\"|#include <vector>|#include <emmintrin.h>"
  "pass                          src/app/main_window.cpp #include <QWidget>|#include \"app/tray_icon.h\""
  "pass                          src/platform/p.cpp    #include <unistd.h>|#include <sys/stat.h>|#include <QProcess>"
  "src/core/c.cpp:2              src/core/c.cpp        #ifndef _WIN32|#include <unistd.h>|#endif"
  "src/app/main_window.cpp:2     src/app/main_window.cpp #include <QWidget>|#include <unistd.h>"
  "pass                          src/run/run_scheduler.cpp #include <QTimer>|#include <QtCore/QObject>|#include \"schedule/fire_rule.h\""
  "src/run/analysis_run.h:2      src/run/analysis_run.h #include <QObject>|#include <QtWidgets/QWidget>"
  "pass                          src/app/program_session.cpp #include <QTimer>|#include <QtCore/QObject>|#include \"schedule/fire_rule.h\""
  "src/app/program_session.h:1   src/app/program_session.h #include <QtWidgets/QWidget>"
  "src/app/program_session.h:1   src/app/program_session.h #include <QWidget>"
  "src/app/run_history_model.h:1 src/app/run_history_model.h #include <QtGui/QColor>"
  "src/app/settings_model.cpp:1  src/app/settings_model.cpp #include <QMessageBox>"
  "tests/core/t.cpp:1            tests/core/t.cpp      #include <sys/stat.h>"
  "pass                          tests/core/t.cpp      #ifndef _WIN32|#include <sys/stat.h>|#endif"
  "pass                          tests/core/t.cpp      #if !defined(_WIN32)|#include <poll.h>|#endif"
  "pass                          tests/core/t.cpp      #ifdef _WIN32|#include <windows.h>|#else|#include <unistd.h>|#endif"
  "tests/core/t.cpp:4            tests/core/t.cpp      #ifdef _WIN32|#include <windows.h>|#endif|#include <unistd.h>"
  "pass                          src/core/w.cpp        #ifdef _WIN32|#include <io.h>|#include <fcntl.h>|#endif"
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

# The real sources, with includes planted where they do not belong: widgets in the program session
# and the run's pieces, a POSIX header in a pure module. (Project headers out of a library's reach
# are the compiler's to refuse: test_layering.sh.)
copy="$work/copy"
mkdir -p "$copy"
cp -r "$root/src" "$root/tests" "$root/tools" "$root/bench" "$copy/"
plants=(
  'src/app/program_session.cpp      #include <QWidget>'
  'src/run/run_launcher.cpp         #include <QtWidgets/QMainWindow>'
  'src/run/run_scheduler.cpp        #include <QWidget>'
  'src/run/analysis_run.cpp         #include <QtGui/QIcon>'
  'src/schedule/fire_rule.cpp       #include <unistd.h>'
  'src/runlog/run_log.cpp           #include <sys/stat.h>'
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
