#!/usr/bin/env bash
# The interactive window's menu bar, driven like a user would: the Help menu sits in the bar and
# its items reach the desktop (the manual to the HTML handler, the guide to the file manager, the
# product page to the browser); editing keys and the Edit menu reach the page; Ctrl+Q quits keeping
# the frame.
# Set QPRISM_TEST_ARTIFACTS to a folder to keep the screenshots.
source "$(dirname "$0")/lib.sh"
for tool in xdotool xclip import; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/setup.sh)"
done
FIXTURES=$(cd "$FIXTURES" && pwd)
copy_app
make_web_folder "$APP_RESOURCES" menu.html
mkdir -p "$APP_RESOURCES/Docs"
echo '<!doctype html><title>manual</title>' >"$APP_RESOURCES/Docs/Q-Prism Manual.html"
echo '# guide' >"$APP_RESOURCES/Docs/Q-Prism AI Guide.md"
register_handoff_handler text/html x-scheme-handler/https
SHOWN_LOG="$TEST_ROOT/shown.log"
cd "$TEST_ROOT"

cat >scenario.sh <<SCENARIO
set -u
/usr/bin/python3 "$FIXTURES/file_manager_standin.py" "$SHOWN_LOG" 2>standin.err &
for _ in \$(seq 50); do [ -e "$SHOWN_LOG.ready" ] && break; sleep 0.1; done
"$APP" >app.out 2>app.err &
app=\$!
xdotool search --sync --onlyvisible --name '^Q-Prism\$' >/dev/null

# The page may still be loading: select and copy until its text arrives.
: >clip.txt
for _ in \$(seq 30); do
  xdotool mousemove 600 400 click 1 key ctrl+a ctrl+c
  sleep 0.3
  xclip -o -selection clipboard >clip.txt 2>/dev/null
  grep -qx 'menu-copy-probe' clip.txt && break
  sleep 0.5
done
import -window root window.png

# The same through the menu, which holds the focus while it is open: Edit > Copy. A busy machine
# may open the menu late, so try again from a fresh selection.
for attempt in 1 2 3 4 5; do
  xdotool key Escape
  xdotool mousemove 600 400 click 1 key ctrl+a
  echo -n cleared | xclip -selection clipboard
  xdotool mousemove 90 12 click 1
  sleep \$attempt
  xdotool key Down Down Down Return
  sleep 0.5
  xclip -o -selection clipboard >menu-clip.txt 2>/dev/null
  grep -qx 'menu-copy-probe' menu-clip.txt && break
done

# "Help" is the fourth title of the bar; its menu opens with the first item chosen. Chooses the
# item reached with the keys \$1 and waits for \$2 to name \$3; tries again if the menu opened late.
choose_help() {
  for attempt in 1 2 3; do
    xdotool key Escape
    xdotool mousemove 201 12 click 1
    sleep \$attempt
    [ -e help-menu.png ] || import -window root help-menu.png
    xdotool key \$1
    for _ in \$(seq 30); do grep -qF "\$3" "\$2" 2>/dev/null && return 0; sleep 0.1; done
  done
}
choose_help Return "$HANDOFF_LOG" "Q-Prism Manual.html"
choose_help "Down Return" "$SHOWN_LOG" "Q-Prism%20AI%20Guide.md"

name=\$(gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
          --method org.freedesktop.DBus.ListNames | tr -d "[]()'," | tr ' ' '\n' |
        grep -vE '^(:|org\.freedesktop\.|org\.a11y\.|org\.gtk\.|ca\.desrt\.|\$)' | head -n1)
echo "\$name" >app-id.txt
path=/\$(echo "\$name" | tr . /)
gdbus call --session --dest "\$name" --object-path "\$path" --method org.gtk.Actions.List >actions.txt
gdbus call --session --dest "\$name" --object-path "\$path" --method org.gtk.Actions.Activate \
  open-page '[]' '{}' >/dev/null

# Quit right after a resize, before the window's own delayed save could run.
sleep 1
xdotool search --onlyvisible --name '^Q-Prism\$' windowsize 1000 700
sleep 0.1
xdotool key ctrl+q
for _ in \$(seq 50); do kill -0 \$app 2>/dev/null || break; sleep 0.1; done
if kill -0 \$app 2>/dev/null; then echo "quit=still running"; kill \$app; else wait \$app; echo "quit=\$?"; fi
kill %1 2>/dev/null
exit 0
SCENARIO

status=0
run_scenario 150 || status=$?
if [ -n "${QPRISM_TEST_ARTIFACTS:-}" ]; then mkdir -p "$QPRISM_TEST_ARTIFACTS" && cp -f ./*.png "$QPRISM_TEST_ARTIFACTS"/ 2>/dev/null || true; fi
[ "$status" -eq 0 ] || fail "scenario: $status $(cat scenario.out scenario.err)"

grep -qx 'menu-copy-probe' clip.txt || fail "Ctrl+A, Ctrl+C did not copy the page's text: '$(cat clip.txt)'"
pass "Ctrl+A then Ctrl+C copy the page's text to the clipboard"
grep -qx 'menu-copy-probe' menu-clip.txt || fail "Edit > Copy did not copy the page's selection: '$(cat menu-clip.txt)'"
pass "Edit > Copy, chosen in the bar, copies the page's selection"

manual="$APP_RESOURCES/Docs/Q-Prism Manual.html"
wait_for_line "$HANDOFF_LOG" 5 "$manual" || fail "Help > Q-Prism Manual: $(cat "$HANDOFF_LOG")"
pass "Help > Q-Prism Manual, chosen in the bar, goes to the HTML handler"

guide="file://$APP_RESOURCES/Docs/Q-Prism%20AI%20Guide.md"
wait_for_line "$SHOWN_LOG" 5 "$guide" || fail "Help > Guide for Your AI: '$(cat "$SHOWN_LOG" 2>/dev/null)' $(cat standin.err)"
[ "$(wc -l <"$SHOWN_LOG")" -eq 1 ] || fail "the file manager was asked more than once: $(cat "$SHOWN_LOG")"
pass "Help > Guide for Your AI shows the guide selected in the file manager"

grep -qE '^https://[^/]+/apps/q-prism/$' "$HANDOFF_LOG" || fail "open-page: $(cat "$HANDOFF_LOG")"
[ "$(wc -l <"$HANDOFF_LOG")" -eq 2 ] || fail "unexpected hand-offs: $(cat "$HANDOFF_LOG")"
pass "the product page goes to the browser"

for action in about hide hide-others quit undo redo cut copy paste select-all minimize zoom \
              toggle-fullscreen open-manual reveal-ai-guide check-now open-page; do
  grep -q "'$action'" actions.txt || fail "action $action is not exported: $(cat actions.txt) (bus name $(cat app-id.txt))"
done
pass "every menu command is an application action"

grep -qx 'quit=0' scenario.out || fail "Ctrl+Q: $(cat scenario.out)"
grep -qx 'width=1000' "$XDG_CONFIG_HOME"/*/settings.ini 2>/dev/null ||
  fail "the size at quit was not kept: $(cat "$XDG_CONFIG_HOME"/*/settings.ini 2>/dev/null)"
pass "Ctrl+Q quits with status 0 and the window keeps the size it had"
