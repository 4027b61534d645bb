#!/usr/bin/env bash
# The navigation table on the real engine: other addresses reach the desktop's opener and the
# page stays; about: and file: addresses stay in the window; no second window ever opens.
source "$(dirname "$0")/lib.sh"
copy_app
mkdir -p "$APP_RESOURCES/web"
cp "$FIXTURES/navigation.html" "$APP_RESOURCES/web/index.html"
cp "$FIXTURES/child.html" "$APP_RESOURCES/web/child.html"
register_handoff_handler x-scheme-handler/https x-scheme-handler/http x-scheme-handler/mailto
cd "$TEST_ROOT"

run_app 60 --selftest nav.png
# The read script reached the same page: the marker set by its own script is in the card.
grep -q '"card":"original-page file-frame-loaded"' run.out || fail "page did not stay or frame missing: $(cat run.out run.err)"
for address in https://nav.invalid/link https://nav.invalid/blank https://nav.invalid/open \
               mailto:someone@nav.invalid http://nav.invalid/script; do
  wait_for_line "$HANDOFF_LOG" 5 "$address" || fail "$address did not reach the desktop: $(cat "$HANDOFF_LOG")"
done
! grep -qE '^(about:|file:)' "$HANDOFF_LOG" || fail "about: or file: addresses were handed over: $(cat "$HANDOFF_LOG")"
[ "$(wc -l <"$HANDOFF_LOG")" -eq 5 ] || fail "unexpected hand-offs: $(cat "$HANDOFF_LOG")"
pass "links, new-window requests, script navigations and mailto reach the desktop; the page stays"
