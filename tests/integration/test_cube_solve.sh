#!/usr/bin/env bash
# A solve on the timer's cube on screen in the real window, by real keys of the virtual-cube map:
# it is stored with its moves, still there after a restart, exported through the save dialog, and
# an import of that file into a fresh profile brings the same moves back. The trainer is driven by
# a small script added to its page (fixtures/cube_solve_driver.js); the turns are xdotool's keys.
source "$(dirname "$0")/lib.sh"
command -v xdotool >/dev/null || fail "xdotool is not installed (scripts/setup.sh)"
copy_app
shipped="$(dirname "$QPRISM")/../share/q-prism/web"
[ -f "$shipped/index.html" ] || fail "no shipped web folder at $shipped"
mkdir -p "$APP_RESOURCES" && cp -r "$shipped" "$APP_RESOURCES/web"
cp "$FIXTURES/cube_solve_driver.js" "$APP_RESOURCES/web/"
sed -i 's|<script type="module" src="main.js"></script>|&<script type="module" src="cube_solve_driver.js"></script>|' "$APP_RESOURCES/web/index.html"
grep -q cube_solve_driver "$APP_RESOURCES/web/index.html" || fail "the driver could not be added to the page"
cd "$TEST_ROOT"
mkdir -p chosen fresh-home

cat >scenario.sh <<SCENARIO
set -u
source "$INTEGRATION_DIR/dialogs.sh"
save_as() {
  local dialog
  dialog=\$(find_dialog '^(Select File|Save)\$' 600) || { echo "no dialog for \$1"; return 1; }
  answer_dialog "\$dialog" "\$1" '^(Select File|Save)\$'
}
# One run of the window: \$1 the click (a plain one solves or exports, a Shift+click imports), then
# the answers.
run() {
  local mod=\$1; shift
  "$APP" >>app.out 2>>app.err &
  app=\$!
  window=\$(xdotool search --sync --onlyvisible --name '^Q-Prism\$' | head -n1)
  sleep 4
  click() {
    [ "\$mod" = shift ] && xdotool keydown shift
    xdotool mousemove --window "\$window" 300 300 click 1
    [ "\$mod" = shift ] && xdotool keyup shift
    return 0
  }
  click
  for answer in "\$@"; do
    if [ "\$answer" = CLICK ]; then
      sleep 3
      click
    elif [ "\$answer" = KEYS ]; then
      sleep 1
      xdotool windowfocus --sync "\$window"
      xdotool key --delay 90 \$(cat "$TEST_ROOT/chosen/keys.txt")
    else
      save_as "\$answer" || break
    fi
  done
  sleep 2
  kill \$app; wait \$app 2>/dev/null
}
run plain "$TEST_ROOT/chosen/keys.txt" KEYS "$TEST_ROOT/chosen/first.json"
run plain "$TEST_ROOT/chosen/after-restart.json"
HOME="$TEST_ROOT/fresh-home" XDG_DATA_HOME="$TEST_ROOT/fresh-home/data" XDG_CONFIG_HOME="$TEST_ROOT/fresh-home/config" XDG_CACHE_HOME="$TEST_ROOT/fresh-home/cache" \
  run shift CLICK "$TEST_ROOT/chosen/after-restart.json" "$TEST_ROOT/chosen/imported.json"
exit 0
SCENARIO
run_scenario 280 || fail "scenario: $? $(cat scenario.out scenario.err)"
for f in first after-restart imported; do
  [ -f "chosen/$f.json" ] || fail "no $f.json: $(cat scenario.out) $(ls chosen) $(tail -5 app.err 2>/dev/null)"
done

python3 - "$TEST_ROOT" <<'PY' || fail "moves not kept: keys $(cat chosen/keys.txt); first $(head -c 600 chosen/first.json); restart $(head -c 300 chosen/after-restart.json); imported $(head -c 300 chosen/imported.json); $(cat scenario.out)"
import json, sys
root = sys.argv[1]
keys = open(f"{root}/chosen/keys.txt").read().split()
def solves(name):
    data = json.load(open(f"{root}/chosen/{name}.json"))
    return [x for s in data["sessions"] for x in s["solves"]]
first = solves("first")
assert len(first) == 1, first
x = first[0]
moves = x["moves"].split(" ")
assert len(moves) == len(keys), (moves, keys)
assert [m.split("@")[0] for m in moves[:2]] == ["y", "y'"], moves
times = [int(m.split("@")[1]) for m in moves]
assert times[:3] == [0, 0, 0] and times == sorted(times) and times[-1] == x["ms"], (times, x["ms"])
assert x["ms"] >= 60 * (len(keys) - 3), x
for name in ("after-restart", "imported"):
    again = solves(name)
    assert [(y["id"], y["ms"], y["moves"], y["scramble"]) for y in again] == [(x["id"], x["ms"], x["moves"], x["scramble"])], (name, again)
PY
pass "a solve on the cube on screen by real keys is kept with its moves through a restart, an export and an import"
