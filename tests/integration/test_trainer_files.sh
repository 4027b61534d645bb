#!/usr/bin/env bash
# The shipped trainer's own Import… and Export JSON in the real window: a file from another timer
# is read through the desktop's open dialog into the practice store, the export goes through the
# save dialog into the file the user chose and holds those solves, and a second import of the same
# file adds nothing. The trainer is driven by a small script added to its page
# (fixtures/trainer_files_driver.js) that presses its buttons and saves what it said.
source "$(dirname "$0")/lib.sh"
command -v xdotool >/dev/null || fail "xdotool is not installed (scripts/setup.sh)"
copy_app
shipped="$(dirname "$QPRISM")/../share/q-prism/web"
[ -f "$shipped/index.html" ] || fail "no shipped web folder at $shipped"
cp -r "$shipped" "$APP_RESOURCES/web" 2>/dev/null || { mkdir -p "$APP_RESOURCES" && cp -r "$shipped" "$APP_RESOURCES/web"; }
cp "$FIXTURES/trainer_files_driver.js" "$APP_RESOURCES/web/"
sed -i 's|<script type="module" src="main.js"></script>|&<script type="module" src="trainer_files_driver.js"></script>|' "$APP_RESOURCES/web/index.html"
grep -q trainer_files_driver "$APP_RESOURCES/web/index.html" || fail "the driver could not be added to the page"
cd "$TEST_ROOT"
mkdir -p chosen

# The common web timer's export: one 3×3 session of three solves (plain, +2 with a comment, DNF).
cat >other-timer.json <<'JSON'
{"session1":[[[0,12345],"R U R' U'","",1700000000],[[2000,9000],"F2 B2","nice one",1700000060],[[-1,15000],"L D","",1700000120]],
 "properties":{"sessionData":"{\"1\":{\"name\":\"Main\",\"opt\":{}}}"}}
JSON

cat >scenario.sh <<SCENARIO
set -u
"$APP" >app.out 2>app.err &
app=\$!
window=\$(xdotool search --sync --onlyvisible --name '^Q-Prism\$' | head -n1)
click() { xdotool mousemove --window "\$window" 400 400 click 1; }
source "$INTEGRATION_DIR/dialogs.sh"
# Answers the next dialog, which must have the title \$1, with the path \$2.
answer() {
  local dialog title
  dialog=\$(find_dialog '^(Select File|Save)\$' 300) || { echo "no dialog for \$2"; return 1; }
  title=\$(xdotool getwindowname "\$dialog")
  [ "\$title" = "\$1" ] || { echo "a \$title dialog where \$1 was expected"; return 1; }
  answer_dialog "\$dialog" "\$2" '^(Select File|Save)\$'
}
sleep 3
click
sleep 4
click
answer 'Select File' "$TEST_ROOT/other-timer.json" &&
  answer Save "$TEST_ROOT/chosen/sessions.json" &&
  click &&
  answer 'Select File' "$TEST_ROOT/other-timer.json" &&
  answer Save "$TEST_ROOT/chosen/report.json"
kill \$app; wait \$app 2>/dev/null
exit 0
SCENARIO
run_scenario 200 || fail "scenario: $? $(cat scenario.out scenario.err)"
[ -f chosen/report.json ] || fail "no report: $(cat scenario.out) $(ls chosen) $(tail -5 app.err 2>/dev/null)"

python3 - "$TEST_ROOT" <<'PY' || fail "$(cat chosen/report.json)"
import json, sys
root = sys.argv[1]
report = json.load(open(f"{root}/chosen/report.json"))
said = report["said"]
assert "error" not in report, report
assert said[0].startswith("Imported 3 times in 1 session"), said[0]
assert said[1] == f"Saved every session as JSON to {root}/chosen/sessions.json.", said[1]
assert said[2].startswith("Nothing new"), said[2]
exported = json.load(open(f"{root}/chosen/sessions.json"))
solves = [s for session in exported["sessions"] for s in session["solves"]]
got = sorted((s["ms"], s.get("penalty"), s["scramble"], s.get("comment", "")) for s in solves)
assert [g[0] for g in got] == [9000, 12345, 15000], got
assert [g[2] for g in got] == ["F2 B2", "R U R' U'", "L D"], got
assert [g[3] for g in got] == ["nice one", "", ""], got
assert [g[1] for g in got] == ["+2", "", "DNF"], got
PY
written=$(find "$HOME" -name 'q-prism-sessions.json' 2>/dev/null)
[ -z "$written" ] || fail "the export went to the page's folders too: $written"
pass "the trainer's own import reads another timer's file, its export saves it where the user chose, a second import adds nothing"
