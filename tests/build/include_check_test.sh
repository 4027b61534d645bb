#!/usr/bin/env bash
# The include check (cmake/CheckIncludes.cmake) against a small tree shaped like src/: each case
# puts one include on line 4 of a file (after lines with the characters a CMake list splits on) and
# expects it passed, or refused with that file and line named.
# Usage: include_check_test.sh <cmake> <CheckIncludes.cmake>
set -euo pipefail
cmake=$1 check=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/qprism-includes.XXXXXX")
trap 'rm -rf "$work"' EXIT

#        file under the tree       the include                                     expected
cases=(
  "platform/gtk/probe.cpp|#include \"platform/web_view.h\"|pass"
  "platform/gtk/probe.cpp|#include <vector>|pass"
  "platform/gtk/probe.cpp|#include \"gtk_shell.h\"|pass"
  "platform/gtk/probe.cpp|#include \"app/missing_here.h\"|pass"
  "platform/gtk/probe.cpp|#include \"../../app/navigation_policy.h\"|refuse"
  "platform/gtk/probe.cpp|#  include \"../web_view.h\"|refuse"
  "platform/gtk/probe.cpp|#include <platform/../app/navigation_policy.h>|refuse"
  "platform/gtk/probe.cpp|#include_next \"../../app/navigation_policy.h\"|refuse"
  "platform/gtk/probe.cpp|#include \"/usr/include/stdio.h\"|refuse"
  "platform/gtk/probe.cpp|#include QPRISM_HEADER|refuse"
  "platform/probe.h|#include \"gtk/gtk_shell.h\"|refuse"
  "app/probe.h.in|#include \"..\\platform\\web_view.h\"|refuse"
  "main/probe.cpp|#include <gtk/gtk.h>|pass"
  "platform/gtk/probe.cpp|#include <gio/gunixinputstream.h>|pass"
  "platform/gtk/probe.cpp|#include <png.h>|pass"
  "app/probe.cpp|#include <gtk/gtk.h>|refuse"
  "platform/probe.h|#include <webkit/webkit.h>|refuse"
  "platform/posix/probe.cpp|#include <glib.h>|refuse"
  "contract/probe.cpp|#  include \"jsc/jsc.h\"|refuse"
  "automation/probe.cpp|#include <sys/stat.h>|pass"
  "mainly/probe.cpp|#include <gtk/gtk.h>|refuse"
)

failed=0
for entry in "${cases[@]}"; do
  IFS='|' read -r file include expected <<<"$entry"
  tree="$work/src"
  rm -rf "$tree"
  mkdir -p "$tree/app" "$tree/platform/gtk" "$(dirname "$tree/$file")"
  touch "$tree/app/navigation_policy.h" "$tree/platform/web_view.h" "$tree/platform/gtk/gtk_shell.h"
  printf '// a; b [c\nint x[2];\n]\n%s\n' "$include" >"$tree/$file"
  status=0
  "$cmake" -DQPRISM_CHECK_ROOT="$tree" -P "$check" >"$work/out" 2>&1 || status=$?
  if [[ $expected == pass ]]; then
    ((status == 0)) || { echo "FAIL: refused $file: $include"; cat "$work/out"; failed=1; }
  elif ((status == 0)); then
    echo "FAIL: passed $file: $include"; failed=1
  elif ! grep -qF "$file:4: #" "$work/out"; then
    echo "FAIL: refused $file: $include without naming its line"; cat "$work/out"; failed=1
  fi
done
((failed == 0)) && echo "${#cases[@]} cases as expected"
exit "$failed"
