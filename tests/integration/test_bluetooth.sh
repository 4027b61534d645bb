#!/usr/bin/env bash
# The Bluetooth bridge in the real window, against python-dbusmock's BlueZ on a private system bus
# with GATT objects of the test's own: a page asks for a device by its service; with no BlueZ, no
# adapter, Bluetooth off or a reply of another shape it is told so at once; the native chooser lists only the device that
# offers the service and can be cancelled; the user's pick connects, the page reads and gets
# notifications (a flood too) of that service alone, is refused another, and hears when the device
# goes; a page that loads anew leaves nothing connected, and BlueZ going away is told. The page's log is read back with select-all and copy.
source "$(dirname "$0")/lib.sh"
for tool in xdotool xclip dbus-daemon import; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/setup.sh)"
done
/usr/bin/python3 -c 'import dbusmock' 2>/dev/null || fail "python3-dbusmock is not installed (scripts/setup.sh)"
copy_app
mkdir -p "$APP_RESOURCES/web/devices"
cp "$FIXTURES/bluetooth.html" "$APP_RESOURCES/web/index.html"
cp "$INTEGRATION_DIR/../../web/devices/bluetooth.js" "$APP_RESOURCES/web/devices/"
cp "$INTEGRATION_DIR/../../web/shell-contract.js" "$APP_RESOURCES/web/"
cd "$TEST_ROOT"

export APP INTEGRATION_DIR
cat >scenario.sh <<'SCENARIO'
set -u
source "$INTEGRATION_DIR/dialogs.sh"
mock() { /usr/bin/python3 "$INTEGRATION_DIR/bluez_mock.py" "$@"; }
# The system bus is one of the test's own.
dbus-daemon --session --nofork --print-address=3 3>system-bus.txt &
bus=$!
for _ in $(seq 50); do [ -s system-bus.txt ] && break; sleep 0.1; done
export DBUS_SYSTEM_BUS_ADDRESS=$(head -1 system-bus.txt)
"$APP" >app.out 2>app.err &
app=$!
win=$(xdotool search --sync --onlyvisible --name '^Q-Prism$' | head -1)
sleep 3
# The page's button fills its top-left corner, under the menu bar.
find() { xdotool mousemove --window "$win" 100 63 click 1; sleep "${1:-2}"; }
find
# A "BlueZ" whose tree is of another shape.
/usr/bin/python3 -m dbusmock --system org.bluez / org.freedesktop.DBus.ObjectManager >bad.log 2>&1 &
bad=$!
for _ in $(seq 50); do mock ping 2>/dev/null && break; sleep 0.2; done
gdbus call --system --dest org.bluez --object-path / --method org.freedesktop.DBus.Mock.AddMethod \
  org.freedesktop.DBus.ObjectManager GetManagedObjects '' s 'ret = "nothing like a tree"' >/dev/null
find
kill $bad; wait $bad 2>/dev/null
sleep 0.5
/usr/bin/python3 -m dbusmock --template bluez5 >mock.log 2>&1 &
bluez=$!
for _ in $(seq 50); do mock ping 2>/dev/null && break; sleep 0.2; done
find
mock adapter off
find
mock power on
mock devices
find 0
chooser=$(find_dialog '^Choose a device$') && {
  sleep 1
  import -window "$chooser" chooser.png
  xdotool windowfocus --sync "$chooser" key Escape
  sleep 1
}
find 0
chooser=$(find_dialog '^Choose a device$') && {
  sleep 1
  xdotool windowfocus --sync "$chooser" key Down Return
  sleep 2
}
mock notify 0102
sleep 0.5
mock notify 0a0b 500
mock notify 0304
sleep 2
mock remove
sleep 1
xdotool mousemove --window "$win" 600 400 click 1
xdotool key ctrl+a ctrl+c
sleep 0.4
xclip -o -selection clipboard >page.txt 2>/dev/null
# Picked and connected again, then the page loads anew: what it connected is released.
mock devices
find 0
chooser=$(find_dialog '^Choose a device$') && {
  sleep 1
  xdotool windowfocus --sync "$chooser" key Down Return
  sleep 2
}
xdotool mousemove --window "$win" 420 63 click 1
sleep 2
# Connected once more (the timer is still there), then BlueZ itself goes away.
find 0
chooser=$(find_dialog '^Choose a device$') && {
  sleep 1
  xdotool windowfocus --sync "$chooser" key Down Return
  sleep 2
}
kill $bluez
sleep 1.5
xdotool mousemove --window "$win" 600 400 click 1
xdotool key ctrl+a ctrl+c
sleep 0.4
xclip -o -selection clipboard >page2.txt 2>/dev/null
kill $app; wait $app
kill $bus
SCENARIO
run_scenario 150 || true
expected="failed: NotFoundError: Bluetooth is not available: the system's Bluetooth service (BlueZ) is not running
failed: NotFoundError: the system's Bluetooth service gave an answer Q-Prism cannot read
failed: NotFoundError: there is no Bluetooth adapter on this computer
failed: NotFoundError: Bluetooth is off: switch it on in the system's settings
failed: NotFoundError: no device was chosen
picked Test Timer
connected true
read 42 7
notifying
other service: SecurityError
value 01 02
value 0a 0b
value 03 04
disconnected: the device is gone"
# The buttons' text runs into the log's first line in the copy.
got=$(sed 's/^Find a timer *\(Load again\)*//' page.txt 2>/dev/null | sed -n '/^failed\|^picked\|^connected\|^read\|^notifying\|^other\|^value\|^disconnected/p')
[ "$got" = "$expected" ] || fail "the page's log:
$got
(app: $(tail -3 app.err 2>/dev/null))"
grep -q '^disconnected: the Bluetooth service went away' page2.txt ||
  fail "BlueZ gone: $(grep -e connected -e failed page2.txt)"
# The mock's log of calls: each chooser searched and stopped searching, and only the pick connected.
[ "$(grep -c ' StopDiscovery$' mock.log)" = 4 ] || fail "discovery: $(grep Discovery mock.log)"
[ "$(grep -c ' StartDiscovery$' mock.log)" = 4 ] && [ "$(grep -c ' Connect$' mock.log)" = 3 ] ||
  fail "connections: $(grep -c ' Connect$' mock.log)"
[ "$(grep -c ' Disconnect$' mock.log)" = 1 ] || fail "the page's next load left the device connected"

pass "the chooser, a pick, GATT of the asked service alone, notifications and the refusals, in the window"
