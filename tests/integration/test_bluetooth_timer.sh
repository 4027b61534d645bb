#!/usr/bin/env bash
# A GAN smart timer through the Bluetooth bridge, in the real window with the shipped trainer:
# python-dbusmock's BlueZ on a private system bus holds a timer found by its name; the timer's
# "Bluetooth timer…" button opens the chooser, the pick connects, and the timer's state events
# (hands on, ready, running, stopped twice, finished, reset) start, run and stop the clock and
# record exactly the time they carried, once. Then the timer goes, and the page says so.
source "$(dirname "$0")/lib.sh"
for tool in xdotool xclip dbus-daemon; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/setup.sh)"
done
/usr/bin/python3 -c 'import dbusmock' 2>/dev/null || fail "python3-dbusmock is not installed (scripts/setup.sh)"
cd "$TEST_ROOT"

export APP INTEGRATION_DIR
cat >scenario.sh <<'SCENARIO'
set -u
source "$INTEGRATION_DIR/dialogs.sh"
mock() { /usr/bin/python3 "$INTEGRATION_DIR/bluez_mock.py" "$@"; }
dbus-daemon --session --nofork --print-address=3 3>system-bus.txt &
bus=$!
for _ in $(seq 50); do [ -s system-bus.txt ] && break; sleep 0.1; done
export DBUS_SYSTEM_BUS_ADDRESS=$(head -1 system-bus.txt)
/usr/bin/python3 -m dbusmock --template bluez5 >mock.log 2>&1 &
bluez=$!
for _ in $(seq 50); do mock ping 2>/dev/null && break; sleep 0.2; done
mock adapter
mock gan
"$APP" >app.out 2>app.err &
app=$!
win=$(xdotool search --sync --onlyvisible --name '^Q-Prism$' | head -1)
width=$(xdotool getwindowgeometry "$win" | sed -n 's/.*Geometry: \([0-9]*\)x.*/\1/p')
height=$(xdotool getwindowgeometry "$win" | sed -n 's/.*Geometry: [0-9]*x\([0-9]*\).*/\1/p')
text() {
  xdotool key ctrl+a ctrl+c
  sleep 0.4
  xclip -o -selection clipboard 2>/dev/null
}
for _ in $(seq 30); do
  text | grep -q 'Your cube' && break
  sleep 0.5
done
# As in the Stackmat test: clear the selection, Practice, "Timer and sessions".
xdotool mousemove $((width - 300)) 101 click 1
sleep 0.3
xdotool mousemove $((width - 58)) 51 click 1
sleep 1
xdotool mousemove $((width - 200)) 280 click 1
sleep 1.5
# The button under the typed time, above the Target line.
xdotool mousemove 60 $((height - 65)) click 1
chooser=$(find_dialog '^Choose a device$') && {
  sleep 1
  xdotool windowfocus --sync "$chooser" key Down Return
  sleep 2
}
text | grep -E '^GAN-9A1B: |Bluetooth timer' >connected.txt
for state in hands ready running; do mock gan-event $state; sleep 0.3; done
sleep 1
text | grep '^GAN-9A1B: ' >running.txt
mock gan-event stopped 3217
mock gan-event stopped 3217
mock gan-event finished
sleep 0.5
text | grep '^GAN-9A1B: ' >stopped.txt
mock gan-event idle
sleep 0.5
text >after.txt
mock remove-gan
sleep 1
text | grep -E 'GAN-9A1B|Bluetooth timer|disconnected' >gone.txt
kill $app; wait $app
kill $bluez $bus
SCENARIO
run_scenario 150 || true
grep -q '^GAN-9A1B: connected\.' connected.txt || fail "connected: $(cat connected.txt 2>/dev/null) $(tail -3 app.err 2>/dev/null)"
grep -q '^GAN-9A1B: connected, running' running.txt || fail "mid-solve: $(cat running.txt 2>/dev/null)"
grep -q '^GAN-9A1B: connected, stopped at 3\.217' stopped.txt || fail "stopped: $(cat stopped.txt 2>/dev/null)"
grep -q '^GAN-9A1B: connected, at rest' after.txt || fail "after the reset: $(grep GAN after.txt)"
grep -q '^Solve 1: 3\.21\.' after.txt || fail "the solve's message: $(grep -i solve after.txt | head -3)"
grep -qix '1 time' after.txt || fail "times: $(grep -i -e 'time' after.txt | head -5)"
grep -q 'The timer disconnected' gone.txt || fail "gone: $(cat gone.txt 2>/dev/null)"
pass "a GAN timer picked in the chooser starts, runs and stops the timer and its 3.217 s is recorded once"
