#!/usr/bin/env bash
# The navigation table on the real engine: other addresses reach the desktop's opener only for a
# press of the user's, one per press, and the page stays; about: addresses and the page's own stay in the
# window; no second window ever opens. Downloads never write on their own.
source "$(dirname "$0")/lib.sh"
command -v xdotool >/dev/null || fail "xdotool is not installed (scripts/setup.sh)"
copy_app
mkdir -p "$APP_RESOURCES/web"
cp "$FIXTURES/navigation.html" "$APP_RESOURCES/web/index.html"
cp "$FIXTURES/child.html" "$APP_RESOURCES/web/child.html"
register_handoff_handler x-scheme-handler/https x-scheme-handler/http x-scheme-handler/mailto \
  x-scheme-handler/x-qprism-test
cd "$TEST_ROOT"

# Script-made clicks, window.open and address changes are no press of the user's.
run_app 60 --selftest nav.png
# The read script reached the same page: the marker set by its own script is in the card.
grep -q '"card":"original-page file-frame-loaded"' run.out || fail "page did not stay or frame missing: $(cat run.out run.err)"
sleep 2
[ ! -s "$HANDOFF_LOG" ] || fail "hand-offs without a press: $(cat "$HANDOFF_LOG")"
pass "links, new windows, script navigations and mailto made by scripts reach nothing; the page stays"

# The unattended modes store nothing: a page's downloads are cancelled.
cp "$FIXTURES/download.html" "$APP_RESOURCES/web/index.html"
echo secret >"$APP_RESOURCES/web/secret.txt"
head -c 3000 /dev/urandom >"$APP_RESOURCES/web/payload-copy.bin"
run_app 60 --selftest download.png
grep -q '^PASS ' run.out || fail "download page: $(cat run.out run.err)"
written=$(find "$HOME" "$TEST_ROOT" -name '*-copy*' -not -path "$APP_RESOURCES/*" 2>/dev/null)
[ -z "$written" ] || fail "a download was written: $written"
pass "downloads in an unattended run are cancelled"

# The interactive window, pressed like a user would. Each row of the page is 80 px high below the
# menu bar; every press waits for what it may cause.
cp "$FIXTURES/hostile.html" "$APP_RESOURCES/web/index.html"
cat >scenario.sh <<SCENARIO
set -u
"$APP" >app.out 2>app.err &
app=\$!
window=\$(xdotool search --sync --onlyvisible --name '^Q-Prism\$' | head -n1)
# The page's timers run now: 200 frames and 100 address changes, no press.
sleep 4
cp "$HANDOFF_LOG" before-press.log
page_top=\$(( \$(xdotool getwindowgeometry --shell "\$window" | sed -n 's/^HEIGHT=//p') - 780 ))
press_row() {
  xdotool mousemove --window "\$window" 300 \$(( page_top + 80 * \$1 + 40 )) click 1
  sleep 1.5
}
for row in 0 1 2 3 4 5 6; do press_row \$row; done
press_row 7
xdotool search --onlyvisible --name '^Save' >save-dialog.txt 2>/dev/null
xdotool key Escape
sleep 1
kill \$app; wait \$app 2>/dev/null
exit 0
SCENARIO
run_scenario 120 || fail "scenario: $? $(cat scenario.out scenario.err)"
[ ! -s before-press.log ] || fail "hand-offs without a press: $(sort before-press.log | uniq -c | head)"
pass "a page's timers, frames and address changes reach the desktop not once without a press"
sleep 1
expected='https://nav.invalid/link
https://nav.invalid/blank
https://nav.invalid/open-0
mailto:someone@nav.invalid
http://nav.invalid/script'
[ "$(sort "$HANDOFF_LOG")" = "$(sort <<<"$expected")" ] ||
  fail "hand-offs were: $(sort "$HANDOFF_LOG" | uniq -c | sort -rn | head -n 12) ($(wc -l <"$HANDOFF_LOG") in all)"
pass "one hand-off per press; data:, blob:, javascript: and a mail link that attaches a file reach nothing"
[ -s save-dialog.txt ] || fail "a download did not ask where to save"
written=$(find "$HOME" "$TEST_ROOT" -name 'passwd-copy*' 2>/dev/null)
[ -z "$written" ] || fail "a download was written without a choice: $written"
pass "an interactive download asks where to save, and writes nothing when the dialog is closed"
