#!/usr/bin/env bash
# Tab goes round the trainer's page in the real window: past the last control it comes back to the
# first (and Shift+Tab the other way), instead of leaving the page with the focus on nothing. A
# small script added to the page (fixtures/focus_trail_driver.js) writes down where the focus went.
source "$(dirname "$0")/lib.sh"
for tool in xdotool xclip; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/setup.sh)"
done
copy_app
shipped="$(dirname "$QPRISM")/../share/q-prism/web"
[ -f "$shipped/index.html" ] || fail "no shipped web folder at $shipped"
mkdir -p "$APP_RESOURCES" && cp -r "$shipped" "$APP_RESOURCES/web"
cp "$FIXTURES/focus_trail_driver.js" "$APP_RESOURCES/web/"
sed -i 's|<script type="module" src="main.js"></script>|&<script type="module" src="focus_trail_driver.js"></script>|' "$APP_RESOURCES/web/index.html"
grep -q focus_trail_driver "$APP_RESOURCES/web/index.html" || fail "the driver could not be added to the page"
cd "$TEST_ROOT"

cat >scenario.sh <<SCENARIO
set -u
"$APP" >app.out 2>app.err &
app=\$!
xdotool search --sync --onlyvisible --name '^Q-Prism\$' >/dev/null
# The page's trail so far, copied out after a click on the net's empty corner (out of any field,
# where Select All would take the field's text alone).
trail() {
  xdotool mousemove 80 160 click 1
  sleep 0.3
  xdotool key ctrl+a ctrl+c
  sleep 0.4
  xclip -o -selection clipboard 2>/dev/null | grep "^TRAIL" | tail -1
}
for _ in \$(seq 30); do
  [ -n "\$(trail)" ] && break
  sleep 0.5
done
# Round the paint view twice each way (it has fewer than twenty stops), from the net.
for key in Tab shift+Tab; do
  before=\$(trail)
  for _ in \$(seq 40); do xdotool key "\$key"; sleep 0.05; done
  sleep 0.5
  after=\$(trail)
  echo "\$key=\${after#"\$before"}" >>trails.txt
done
# From nothing focused (a click on the side panel's text), either way round.
for key in Tab shift+Tab; do
  before=\$(trail)
  xdotool mousemove 1000 130 click 1
  sleep 0.3
  for _ in \$(seq 40); do xdotool key "\$key"; sleep 0.05; done
  sleep 0.5
  after=\$(trail)
  echo "from nothing \$key=\${after#"\$before"}" >>trails.txt
done
# The practice drawer, opened from the keyboard (Shift+Tab from the net reaches Practice), keeps
# the focus inside it either way.
for key in Tab shift+Tab; do
  before=\$(trail)
  xdotool key shift+Tab Return
  sleep 1
  for _ in \$(seq 30); do xdotool key "\$key"; sleep 0.05; done
  sleep 0.5
  xdotool key Escape
  sleep 0.5
  after=\$(trail)
  echo "drawer \$key=\${after#"\$before"}" >>drawer.txt
done
kill \$app
wait \$app
SCENARIO

run_scenario 120 || true
[ -s trails.txt ] || fail "no trail was read: $(tail -3 scenario.err app.err 2>/dev/null)"
while IFS='=' read -r key trail; do
  case " $trail " in *" left "*) fail "$key: the focus left the page: $trail" ;; esac
  # The 2×2 button is reached more than once: the focus went round.
  [ "$(grep -o ' 2 ' <<<" $trail " | wc -l)" -ge 2 ] || fail "$key: the focus did not come round: $trail"
done <trails.txt
while IFS='=' read -r key trail; do
  case " $trail " in *" left "*) fail "$key: the focus left the page: $trail" ;; esac
  grep -q 'drawerClose' <<<"$trail" || fail "$key: the drawer did not take the focus: $trail"
done <drawer.txt
pass "Tab and Shift+Tab go round the page and the practice drawer in the window, never leaving the focus on nothing"
