#!/usr/bin/env bash
# Two windows on one home with no session bus, so the second cannot hand over to the first: the
# first holds the page's store, and the second window's page is told so before its scripts run.
# Each page, pressed, hands an address naming what it was told to the desktop's opener.
source "$(dirname "$0")/lib.sh"
command -v xdotool >/dev/null || fail "xdotool is not installed (scripts/setup.sh)"
copy_app
make_web_folder "$APP_RESOURCES" store_flag.html
register_handoff_handler x-scheme-handler/https
cd "$TEST_ROOT"

cat >scenario.sh <<SCENARIO
set -u
# No bus at all, and none started on the display's behalf.
export DBUS_SESSION_BUS_ADDRESS="unix:path=$TEST_ROOT/no-bus"
press() {
  local window
  for _ in \$(seq 100); do
    window=\$(xdotool search --onlyvisible --pid "\$1" --name '^Q-Prism\$' 2>/dev/null | head -n1)
    [ -n "\$window" ] && break
    sleep 0.1
  done
  [ -n "\$window" ] || { echo "no window for \$1"; return 1; }
  sleep 3
  xdotool mousemove --window "\$window" 400 400 click 1
  sleep 2
}
"$APP" >first.out 2>first.err &
first=\$!
press \$first
"$APP" >second.out 2>second.err &
second=\$!
press \$second
kill -0 \$first && echo "first running"
kill -0 \$second && echo "second running"
kill \$second; wait \$second 2>/dev/null
kill \$first; wait \$first 2>/dev/null
# The first window gone, a new one has the store again.
"$APP" >third.out 2>third.err &
third=\$!
press \$third
kill \$third; wait \$third 2>/dev/null
exit 0
SCENARIO
set +e
timeout -k 5 120 xvfb-run -a -s "-screen 0 1280x1024x24" bash scenario.sh >scenario.out 2>scenario.err
status=$?
set -e
[ "$status" -eq 0 ] || fail "scenario: $status $(cat scenario.out scenario.err)"
grep -qx 'first running' scenario.out && grep -qx 'second running' scenario.out ||
  fail "both windows should run side by side without a bus: $(cat scenario.out second.err)"
wait_for_line "$HANDOFF_LOG" 5 "https://flag.example/in-use" || true
[ "$(cat "$HANDOFF_LOG")" = "$(printf 'https://flag.example/free\nhttps://flag.example/in-use\nhttps://flag.example/free')" ] ||
  fail "the pages were told: $(cat "$HANDOFF_LOG") / $(cat scenario.out)"
[ -f "$XDG_DATA_HOME/q-prism/store.lock" ] || fail "no lock file in the page's data folder"
pass "with no session bus the second window's page is told the store is the first one's; a later window has it again"
