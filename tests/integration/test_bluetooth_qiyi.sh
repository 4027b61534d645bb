#!/usr/bin/env bash
# A QiYi smart timer through the Bluetooth bridge, in the real window with the shipped trainer:
# python-dbusmock's BlueZ on a private system bus holds a timer whose name carries no address (it is
# in its manufacturer data); the pick is greeted with a hello that must carry that address, and the
# timer's enciphered messages (made by qiyi_messages.mjs with the page's own framing) start, run and
# stop the clock. Its recorded time, sent twice as a timer does when unanswered, is kept once and
# acknowledged; then a solve under way is lost with the timer, and the page says so. A timer that
# advertises no address is asked for it, in the window's own dialog.
source "$(dirname "$0")/lib.sh"
for tool in xdotool xclip dbus-daemon node; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/setup.sh)"
done
/usr/bin/python3 -c 'import dbusmock' 2>/dev/null || fail "python3-dbusmock is not installed (scripts/setup.sh)"
cd "$TEST_ROOT"

export APP INTEGRATION_DIR
cat >scenario.sh <<'SCENARIO'
set -u
source "$INTEGRATION_DIR/dialogs.sh"
mock() { /usr/bin/python3 "$INTEGRATION_DIR/bluez_mock.py" "$@"; }
timer() { mock qiyi-send $(node "$INTEGRATION_DIR/qiyi_messages.mjs" "$@"); }
dbus-daemon --session --nofork --print-address=3 3>system-bus.txt &
bus=$!
for _ in $(seq 50); do [ -s system-bus.txt ] && break; sleep 0.1; done
export DBUS_SYSTEM_BUS_ADDRESS=$(head -1 system-bus.txt)
/usr/bin/python3 -m dbusmock --template bluez5 >mock.log 2>&1 &
bluez=$!
for _ in $(seq 50); do mock ping 2>/dev/null && break; sleep 0.2; done
mock adapter
: >writes.txt
mock qiyi writes.txt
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
# As in the GAN test: clear the selection, Practice, "Timer and sessions", the Bluetooth button.
xdotool mousemove $((width - 300)) 101 click 1
sleep 0.3
xdotool mousemove $((width - 58)) 51 click 1
sleep 1
xdotool mousemove $((width - 200)) 280 click 1
sleep 1.5
xdotool mousemove 60 $((height - 65)) click 1
chooser=$(find_dialog '^Choose a device$') && {
  sleep 1
  xdotool windowfocus --sync "$chooser" key Down Return
  sleep 2
}
text | grep -E '^QY-Timer: |Bluetooth timer' >connected.txt
cp writes.txt hello.txt
timer state 2 getSet
sleep 0.3
timer state 3 running
sleep 1
text | grep '^QY-Timer: ' >running.txt
timer recorded 4 3217
sleep 0.3
timer state 5 stopped 3217
timer recorded 4 3217
sleep 0.8
text | grep '^QY-Timer: ' >stopped.txt
timer state 6 idle
sleep 0.5
text >after.txt
cp writes.txt acked.txt
timer state 7 running
sleep 0.5
mock remove-qiyi
sleep 1
text >gone.txt
# A timer that advertises no address: the window shows the page's question, the answer is used.
: >writes2.txt
mock qiyi writes2.txt bare
xdotool mousemove 60 $((height - 65)) click 1
chooser=$(find_dialog '^Choose a device$') && {
  sleep 1
  xdotool windowfocus --sync "$chooser" key Down Return
  sleep 2
  xdotool type 'cc:a1:00:00:5e:71'
  xdotool key Return
  sleep 2
}
text | grep -E '^QY-Timer: |Bluetooth timer' >asked.txt
kill $app; wait $app
kill $bluez $bus
SCENARIO
run_scenario 150 || true
read_back() { node "$INTEGRATION_DIR/qiyi_messages.mjs" read <"$1"; }
grep -q '^QY-Timer: connected\.' connected.txt || fail "connected: $(cat connected.txt 2>/dev/null) $(tail -3 app.err 2>/dev/null)"
# The hello: message 1, command 1, its data ending with the timer's address last byte first.
read_back hello.txt >hello.json
head -1 hello.json | grep -q '"send":1,"ack":0,"command":1,"data":"[0-9a-f]*715e0000a1cc","crc":true' ||
  fail "the hello: $(cat hello.json)"
grep -q '^QY-Timer: connected, running' running.txt || fail "mid-solve: $(cat running.txt 2>/dev/null)"
grep -q '^QY-Timer: connected, stopped at 3\.217' stopped.txt || fail "stopped: $(cat stopped.txt 2>/dev/null)"
grep -q '^QY-Timer: connected, at rest' after.txt || fail "after the reset: $(grep QY after.txt)"
grep -q '^Solve 1: 3\.21\.' after.txt || fail "the solve's message: $(grep -i solve after.txt | head -3)"
grep -qix '1 time' after.txt || fail "times: $(grep -i -e 'time' after.txt | head -5)"
# Each delivery of the recorded time is answered (the timer stops resending when it hears one):
# command 0x1003, answering the timer's message 4, data 00.
read_back acked.txt >acked.json
[ "$(grep -c '"ack":4,"command":4099,"data":"00","crc":true' acked.json)" -ge 1 ] || fail "no acknowledgement: $(cat acked.json)"
[ "$(grep -vc '"command":1,' acked.json)" = "$(grep -c '"ack":4,"command":4099' acked.json)" ] || fail "other writes: $(cat acked.json)"
grep -q 'The timer disconnected mid-solve: that solve is not kept' gone.txt || fail "gone: $(grep -i -e QY -e disconnect gone.txt)"
grep -qix '1 time' gone.txt || fail "times after the loss: $(grep -i -e 'time' gone.txt | head -5)"
grep -q '^QY-Timer: connected\.' asked.txt || fail "connected after the question: $(cat asked.txt 2>/dev/null)"
read_back writes2.txt | head -1 | grep -q '"command":1,"data":"[0-9a-f]*715e0000a1cc","crc":true' ||
  fail "the hello with the typed address: $(read_back writes2.txt)"
pass "a QiYi timer picked in the chooser is greeted with its address, times a solve of 3.217 s recorded once and acknowledged, a loss mid-solve keeps nothing, and an address typed is used"
