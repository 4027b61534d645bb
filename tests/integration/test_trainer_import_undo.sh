#!/usr/bin/env bash
# Undo right after an import, in the real window: a time typed with real keys, then Import… of the
# web timer's file with two sessions through the desktop's open dialog, then Z. The undo shown and
# done must be the import's, not the typed time's, although the import added to other sessions.
source "$(dirname "$0")/lib.sh"
command -v xdotool >/dev/null || fail "xdotool is not installed (scripts/setup.sh)"
copy_app
shipped="$(dirname "$QPRISM")/../share/q-prism/web"
[ -f "$shipped/index.html" ] || fail "no shipped web folder at $shipped"
mkdir -p "$APP_RESOURCES" && cp -r "$shipped" "$APP_RESOURCES/web"
cp "$FIXTURES/trainer_import_undo_driver.js" "$APP_RESOURCES/web/"
sed -i 's|<script type="module" src="main.js"></script>|&<script type="module" src="trainer_import_undo_driver.js"></script>|' "$APP_RESOURCES/web/index.html"
grep -q trainer_import_undo_driver "$APP_RESOURCES/web/index.html" || fail "the driver could not be added to the page"
cd "$TEST_ROOT"
mkdir -p chosen

# Two 3×3 sessions, "Main" with 10 solves and "Second" with 8.
python3 - <<'PY'
import json
t = 1700000000
data = {
    "session1": [[[0, 10000 + i * 100], "R U R' U'", "", t + i * 60] for i in range(10)],
    "session2": [[[0, 20000 + i * 100], "F2 B2", "", t + 3600 + i * 60] for i in range(8)],
    "properties": {"sessionData": json.dumps({"1": {"name": "Main", "opt": {}}, "2": {"name": "Second", "opt": {}}})},
}
json.dump(data, open("two-sessions.json", "w"))
PY

cat >scenario.sh <<SCENARIO
set -u
"$APP" >app.out 2>app.err &
app=\$!
window=\$(xdotool search --sync --onlyvisible --name '^Q-Prism\$' | head -n1)
click() { xdotool mousemove --window "\$window" 400 400 click 1; }
source "$INTEGRATION_DIR/dialogs.sh"
answer() {
  local dialog
  dialog=\$(find_dialog '^(Select File|Save)\$' 300) || { echo "no dialog for \$1"; return 1; }
  answer_dialog "\$dialog" "\$1" '^(Select File|Save)\$'
}
sleep 3
click
sleep 3
xdotool type --delay 60 '12.34'
xdotool key Return
sleep 1
click
answer "$TEST_ROOT/two-sessions.json" &&
  sleep 2 &&
  xdotool key z &&
  answer "$TEST_ROOT/chosen/report.json"
kill \$app; wait \$app 2>/dev/null
exit 0
SCENARIO
run_scenario 200 || fail "scenario: $? $(cat scenario.out scenario.err)"
[ -f chosen/report.json ] || fail "no report: $(cat scenario.out) $(tail -5 app.err 2>/dev/null)"

python3 - chosen/report.json <<'PY' || fail "$(cat chosen/report.json)"
import json, sys
r = json.load(open(sys.argv[1]))
assert "error" not in r, r["error"]
assert r["typed"]["times"] == ["12.34"], r["typed"]
assert r["imported"]["msg"].startswith("Imported 18 times in 2 sessions (2 new)"), r["imported"]["msg"]
assert r["imported"]["undo"] == "Undo import", r["imported"]["undo"]
assert r["undone"]["msg"].startswith("Undid import"), r["undone"]["msg"]
assert r["undone"]["sessions"] == ["Session 1 (1)"], r["undone"]["sessions"]
assert r["undone"]["times"] == ["12.34"], r["undone"]["times"]
PY
pass "undo right after an import takes back the import in the window, and the typed time stays"
