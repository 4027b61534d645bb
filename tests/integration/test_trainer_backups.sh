#!/usr/bin/env bash
# The automatic backups in the real window, in a private home: an import of 150 solves makes the
# first backup, written into $XDG_DATA_HOME/q-prism/backups as our JSON export; the Backups panel
# lists it, and after the session is deleted restores it (after its confirmation). Then, with that
# folder on a tiny file system of its own (a tmpfs in a mount namespace; skipped with a message where
# that is not allowed), the backup that does not fit is said under the timer, and the backup already
# there stays whole. The unattended modes write none.
source "$(dirname "$0")/lib.sh"
command -v xdotool >/dev/null || fail "xdotool is not installed (scripts/setup.sh)"
copy_app
shipped="$(dirname "$QPRISM")/../share/q-prism/web"
[ -f "$shipped/index.html" ] || fail "no shipped web folder at $shipped"
mkdir -p "$APP_RESOURCES" && cp -r "$shipped" "$APP_RESOURCES/web"
cp "$FIXTURES/trainer_backups_driver.js" "$APP_RESOURCES/web/"
sed -i 's|<script type="module" src="main.js"></script>|&<script type="module" src="trainer_backups_driver.js"></script>|' "$APP_RESOURCES/web/index.html"
grep -q trainer_backups_driver "$APP_RESOURCES/web/index.html" || fail "the driver could not be added to the page"
cd "$TEST_ROOT"
mkdir -p chosen
backups="$XDG_DATA_HOME/q-prism/backups"

python3 - <<'PY'
import json
t = 1700000000
data = {
    "session1": [[[0, 10000 + i * 10], f"R U R' U' F{i % 5}", "c" * (i % 3), t + i * 60] for i in range(150)],
    "properties": {"sessionData": json.dumps({"1": {"name": "Main", "opt": {}}})},
}
json.dump(data, open("history.json", "w"))
PY

# A run of the window with the driver's plan $1, its report into chosen/$1.json; $2 wraps the
# scenario (for the namespace with the small file system).
scenario() {
  local plan=$1
  echo "export const PLAN = '$plan';" >"$APP_RESOURCES/web/backups_plan.js"
  cat >scenario.sh <<SCENARIO
set -u
$2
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
click
answer "$TEST_ROOT/history.json" && answer "$TEST_ROOT/chosen/$plan.json"
kill \$app; wait \$app 2>/dev/null
$3
exit 0
SCENARIO
}

scenario restore "" ""
run_scenario 150 || fail "restore: $? $(cat scenario.out scenario.err)"
[ -f chosen/restore.json ] || fail "no report: $(cat scenario.out) $(tail -5 app.err 2>/dev/null)"
python3 - "$backups" "$TEST_ROOT/chosen/restore.json" <<'PY' || fail "the backup and its restore: $(cat chosen/restore.json)"
import json, os, re, sys
folder, report = sys.argv[1], json.load(open(sys.argv[2]))
assert "error" not in report, report
said = report["said"]
assert said[0].startswith("Imported 150 times in 1 session"), said[0]
assert re.search(r"Last backup: .*, 150 solves, in " + re.escape(folder) + r"\.", said[1]), said[1]
assert said[2].startswith('Deleted the session "Main" with 150 times'), said[2]
assert re.match(r"Restored the backup of .*: 150 times and 1 session brought back; your present history was backed up first\.$", said[3]), said[3]
assert "150" in said[4], said[4]
names = sorted(os.listdir(folder))
assert len(names) == 1 and re.fullmatch(r"q-prism-backup-\d{8}-\d{6}-150\.json", names[0]), names
data = json.load(open(os.path.join(folder, names[0])))
assert data["backup"]["solves"] == 150 and data["format"] == "q-prism-practice", data["backup"]
assert sum(len(s["solves"]) for s in data["sessions"]) == 150
assert not [n for n in os.listdir(folder) if not n.endswith(".json")], "a file left beside the backups"
PY
pass "an import of 150 solves is backed up into the data folder, listed, and restored after the session was deleted"

# The unattended modes write no backup (the tour makes solves).
before=$(ls "$backups")
run_app 120 --shots "$TEST_ROOT/shots"
[ "$(ls "$backups")" = "$before" ] || fail "an unattended run wrote a backup: $(ls "$backups")"
pass "the screenshot tour writes no backup"

if ! unshare -m true 2>/dev/null; then
  echo "skipped: no mount namespace here (unshare -m), so the full disk is not tried"
  exit 0
fi
# A fresh profile whose backups folder is a 16 KiB file system holding one earlier backup.
export XDG_DATA_HOME="$HOME/full-data"
backups="$XDG_DATA_HOME/q-prism/backups"
mkdir -p "$backups"
earlier='{"backup": {"version": 1, "solves": 0, "written": "2026-12-01T00:00:00.000Z"}, "format": "q-prism-practice", "version": 2, "sessions": []}'
scenario full "mount -t tmpfs -o size=16k tmpfs '$backups' && printf '%s' '$earlier' >'$backups/q-prism-backup-20261201-000000-0.json' || exit 3" \
  "ls -A '$backups' >'$TEST_ROOT/full-listing'; cat '$backups/q-prism-backup-20261201-000000-0.json' >'$TEST_ROOT/full-earlier'"
run_scenario_in_namespace() { timeout -k 5 150 unshare -m xvfb-run -a -s "-screen 0 1280x1024x24" dbus-run-session -- bash scenario.sh >scenario.out 2>scenario.err; }
run_scenario_in_namespace || fail "full: $? $(cat scenario.out scenario.err)"
[ -f chosen/full.json ] || fail "no report from the full disk: $(cat scenario.out) $(tail -5 app.err 2>/dev/null)"
python3 - "$TEST_ROOT/chosen/full.json" <<'PY' || fail "the full disk: $(cat chosen/full.json)"
import json, sys
report = json.load(open(sys.argv[1]))
assert "error" not in report, report
said = report["said"]
assert said[0].startswith("Imported 150 times in 1 session"), said[0]
assert "The automatic backup could not be written (" in said[1] and "it is tried again after your next solve." in said[1], said[1]
PY
[ "$(cat full-listing)" = "q-prism-backup-20261201-000000-0.json" ] || fail "the full folder holds: $(cat full-listing)"
[ "$(cat full-earlier)" = "$earlier" ] || fail "the earlier backup changed: $(cat full-earlier)"
pass "a backup that does not fit is said under the timer, and the earlier one stays whole"
