#!/usr/bin/env bash
# The interactive window: its size with the page at 1180x780, the frame it remembers between
# runs, a damaged settings file, and what it draws.
source "$(dirname "$0")/lib.sh"
copy_app
mkdir -p "$APP_RESOURCES"
make_web_folder "$APP_RESOURCES" pass.html
cd "$TEST_ROOT"

# Runs a scenario (bash text, $APP available) inside one Xvfb.
scenario() {
  printf 'set -eu\n%s\n' "$1" >"$TEST_ROOT/scenario.sh"
  set +e
  timeout -k 5 90 xvfb-run -a -s "-screen 0 1600x1200x24" env APP="$APP" bash "$TEST_ROOT/scenario.sh" \
    >"$TEST_ROOT/scenario.out" 2>"$TEST_ROOT/scenario.err"
  SCENARIO_STATUS=$?
  set -e
}

# Geometry of the top-level window titled Q-Prism, as "WxH".
read -r -d '' GEOMETRY <<'SH' || true
geometry() {
  for _ in $(seq 50); do
    id=$(xdotool search --onlyvisible --name '^Q-Prism$' 2>/dev/null | head -n1 || true)
    [ -n "$id" ] && { xwininfo -id "$id" | awk '/Width:/{w=$2}/Height:/{h=$2}END{print w "x" h}'; return 0; }
    sleep 0.2
  done
  echo none
}
SH

scenario "$GEOMETRY
\"\$APP\" & app=\$!
sleep 4
echo \"first=\$(geometry)\"
for n in 1 2 3 4 5 6 7 8; do import -window root $TEST_ROOT/window-\$n.png; sleep 1; done
id=\$(xdotool search --onlyvisible --name '^Q-Prism\$' | head -n1)
xdotool windowsize \"\$id\" 1000 700
sleep 2
kill \$app; wait \$app || true
\"\$APP\" & app=\$!
sleep 4
echo \"second=\$(geometry)\"
kill \$app; wait \$app || true"
[ "$SCENARIO_STATUS" -eq 0 ] || fail "scenario: $(cat scenario.out scenario.err)"
first=$(sed -n 's/^first=//p' scenario.out)
width=${first%x*}; height=${first#*x}
[ "$width" = 1180 ] && [ "$height" -gt 780 ] && [ "$height" -lt 840 ] || fail "first window $first"
pass "the first window is $first: the page 1180x780 with the menu bar above it"
# The folder is named after the application ID, a build setting.
settings=$(find "$XDG_CONFIG_HOME" -name settings.ini | head -n1)
[ -n "$settings" ] || fail "no settings file under $XDG_CONFIG_HOME"
grep -q '^width=1000$' "$settings" && grep -q '^height=700$' "$settings" || fail "frame not saved: $(cat "$settings" 2>&1)"
[ "$(sed -n 's/^second=//p' scenario.out)" = "1000x700" ] || fail "frame not restored: $(cat scenario.out)"
pass "a resized frame is saved under QPrismMainWindow and restored on the next run"

# The window is dark and shows the page: the page's colour bands and the window colour. A loaded
# machine may paint late, so any of the screenshots will do.
python3 - "$TEST_ROOT"/window-*.png <<'PY' || fail "no screenshot shows the page on the dark window"
import subprocess, sys
for picture in sys.argv[1:]:
    out = subprocess.run(["convert", picture, "-format", "%c", "histogram:info:-"], capture_output=True, text=True).stdout.lower()
    if all(want in out for want in ["#0b0c0f", "#ffd500", "#c41e3a", "#0051ba", "#009e60"]):
        sys.exit(0)
sys.exit(1)
PY
pass "the screenshot shows the page's colours on the window's dark background"

printf '# my note\n[updates]\nupdateOffered=9.9\n[QPrismMainWindow]\nwidth=\x01\x02garbage\n[[[not a key file\n' >"$settings"
cp "$settings" damaged-original
scenario "$GEOMETRY
\"\$APP\" & app=\$!
sleep 4
echo \"damaged=\$(geometry)\"
kill \$app; wait \$app || true"
damaged=$(sed -n 's/^damaged=//p' scenario.out)
[ "${damaged%x*}" = 1180 ] || fail "damaged settings: $damaged $(cat scenario.err)"
pass "a damaged settings file means the default frame"
cmp -s damaged-original "$settings.damaged" || fail "the damaged file was not kept as settings.ini.damaged"
[ "$(grep -c 'set aside as settings.ini.damaged' scenario.err)" -eq 1 ] || fail "not said once: $(cat scenario.err)"
pass "it is kept as settings.ini.damaged, said once on standard error: $(grep 'set aside' scenario.err)"
