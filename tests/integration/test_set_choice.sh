#!/usr/bin/env bash
# Choosing algorithm sets from the set field's popup, again and again, by key and by mouse, in the
# shipped trainer: the page's content process must live through it, with a window manager and
# without one. WebKitGTK's
# web process used to die here (the page took the field out of the document from within the change
# its popup made). Its end is seen as a new WebKitWebProcess under the app; each choice is checked
# on the page's own text (select all, copy), so a click that misses cannot pass for a choice.
source "$(dirname "$0")/lib.sh"
for tool in xdotool xclip xwininfo openbox; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/setup.sh)"
done
cd "$TEST_ROOT"

cat >scenario.sh <<'SH'
set -u
wm=$1
if [ "$wm" = openbox ]; then openbox >/dev/null 2>&1 & wm_pid=$!; sleep 1; fi
"$APP" >app.out 2>app.err & app=$!
descendants() {
  local child
  for child in $(ps -o pid= --ppid "$1"); do echo "$child"; descendants "$child"; done
}
web_processes() {
  local pid
  for pid in $(descendants "$app"); do
    [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = WebKitWebProces ] && echo "$pid"
  done | sort | tr '\n' ' '
}
page_text() {
  xdotool key ctrl+a ctrl+c
  sleep 0.3
  xclip -o -selection clipboard 2>/dev/null
}
stop() { kill "$app" 2>/dev/null; wait "$app" 2>/dev/null; [ -z "${wm_pid:-}" ] || kill "$wm_pid" 2>/dev/null; return 0; }
window=$(xdotool search --sync --onlyvisible --name '^Q-Prism$' | head -n1)
sleep 2
# Under a window manager the window moves into its frame after it is shown.
origin() { xwininfo -id "$window" | sed -n "s/.*Absolute upper-left $1: *//p"; }
x0=$(origin X) y0=$(origin Y) width=$(xwininfo -id "$window" | sed -n 's/.*Width: *//p')
click() { xdotool mousemove $((x0 + $1)) $((y0 + $2)) click 1; }
for _ in $(seq 20); do page_text | grep -qx Practice && break; sleep 0.5; done
# Practice, then the drawer's last exercise (Tab from the drawer itself enters at its close button).
click $((width - 55)) 51
sleep 1
for _ in $(seq 11); do xdotool key Tab; done
xdotool key Return
sleep 1.5
page_text | grep -qx 'Algorithm sets' || { echo "the set list did not open: $(page_text | head -5 | tr '\n' '|')"; stop; exit 1; }
first=$(web_processes)
[ -n "$first" ] || { echo "no web process under the app"; stop; exit 1; }
# The set field has the focus; Space opens its popup, which lists PLL first and OLL second. The
# first six rounds choose from it by key, the next six by mouse (it opens under the field, at the
# window's top left): a choice by key after one by mouse did not take here, not looked into.
for round in $(seq 12); do
  for choice in "OLL Down 166 OLL 1" "PLL Up 146 Aa"; do
    set -- $choice
    if [ "$round" -le 6 ]; then
      # Away from where the popup opens, whose item under the pointer would take the choice.
      xdotool mousemove $((x0 + 20)) $((y0 + 700))
      xdotool key space; sleep 0.6
      xdotool key "$2" Return; sleep 0.8
    else
      click 178 109; sleep 0.6
      click 105 "$3"; sleep 0.8
    fi
    now=$(web_processes)
    if [ "$now" != "$first" ]; then
      sleep 3
      said=$(page_text | grep -c 'stopped unexpectedly and was reopened' || true)
      echo "the page's process died choosing $1 in round $round (web process $first-> $now); the reloaded page said so: $([ "$said" -gt 0 ] && echo yes || echo no)"
      stop; exit 1
    fi
    page_text | grep -Eq "^$4( |$)" || { echo "choosing $1 in round $round did not show the set: $(page_text | sed -n '5,12p' | tr '\n' '|')"; stop; exit 1; }
  done
done
echo "24 choices"
kill -0 "$app" || { echo "the app is gone"; exit 1; }
stop
SH

for wm in none openbox; do
  set +e
  timeout -k 5 150 xvfb-run -a -s "-screen 0 1280x1024x24" env APP="$APP" bash scenario.sh "$wm" >"scenario-$wm.out" 2>"scenario-$wm.err"
  status=$?
  set -e
  report="$(cat "scenario-$wm.out") / $(tail -n 3 app.err 2>/dev/null)"
  [ "$status" -eq 0 ] && grep -qx "24 choices" "scenario-$wm.out" || fail "window manager $wm (status $status): $report"
  pass "24 sets chosen from the field's popup with window manager $wm, the page's process alive throughout"
done
