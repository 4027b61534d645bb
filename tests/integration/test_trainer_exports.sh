#!/usr/bin/env bash
# Every export layout in the real window, with a history of 1,000 solves: our JSON export of three
# sessions (penalties, comments with quotes, separators and line breaks, three puzzles) is imported
# through the desktop's open dialog, saved through the save dialog as our JSON and CSV and in the
# web timer's and the Android timer's layouts; each saved file is then imported into a fresh
# profile and saved from there as JSON, which must hold the same sessions and solves.
source "$(dirname "$0")/lib.sh"
command -v xdotool >/dev/null || fail "xdotool is not installed (scripts/setup.sh)"
copy_app
shipped="$(dirname "$QPRISM")/../share/q-prism/web"
[ -f "$shipped/index.html" ] || fail "no shipped web folder at $shipped"
mkdir -p "$APP_RESOURCES" && cp -r "$shipped" "$APP_RESOURCES/web"
cp "$FIXTURES/trainer_exports_driver.js" "$APP_RESOURCES/web/"
sed -i 's|<script type="module" src="main.js"></script>|&<script type="module" src="trainer_exports_driver.js"></script>|' "$APP_RESOURCES/web/index.html"
grep -q trainer_exports_driver "$APP_RESOURCES/web/index.html" || fail "the driver could not be added to the page"
cd "$TEST_ROOT"
mkdir -p chosen

python3 - <<'PY'
import json
t0 = 1_700_000_000
moves = ["R", "U", "F", "L", "D", "B"]
comments = ["", "", "", 'a "quoted" one', "semi; colon, comma", "two\nlines", "=1+1"]
sessions = []
k = 0
for sid, puzzle, name, count in [("s2", 2, "Warm-up", 150), ("s3", 3, "Main; one", 700), ("s4", 4, "Big", 150)]:
    solves = []
    for i in range(count):
        k += 1
        scramble = " ".join(moves[(k * 7 + j) % 6] + ["", "'", "2"][(k + j) % 3] for j in range(9 + puzzle))
        penalty = "DNF" if k % 23 == 0 else "+2" if k % 17 == 0 else ""
        at = (t0 + k * 97) * 1000
        iso = __import__("datetime").datetime.utcfromtimestamp(at / 1000).strftime("%Y-%m-%dT%H:%M:%S.000Z")
        solves.append({"id": f"x{k}", "ms": 3000 * puzzle + (k * 7919) % 20000, "penalty": penalty, "scramble": scramble, "date": iso, "comment": comments[k % len(comments)]})
    sessions.append({"id": sid, "puzzle": puzzle, "name": name, "created": solves[0]["date"], "solves": solves})
json.dump({"format": "q-prism-practice", "version": 2, "exported": "2023-11-20T00:00:00.000Z", "sessions": sessions}, open("history.json", "w"))
PY

# Run $1: a profile of its own (data folder $2), importing the file $3, saving into chosen/$1.*
# what exports_plan.js names ($4…), then the report chosen/$1.report.json.
run() {
  local name=$1 data=$2 file=$3; shift 3
  local plan=() kind
  for kind in "$@"; do plan+=("'$kind'"); done
  echo "export const PLAN = [$(IFS=,; echo "${plan[*]}")];" >"$APP_RESOURCES/web/exports_plan.js"
  cat >scenario.sh <<SCENARIO
set -u
export XDG_DATA_HOME="$HOME/$data" XDG_CACHE_HOME="$HOME/$data-cache"
mkdir -p "\$XDG_DATA_HOME" "\$XDG_CACHE_HOME"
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
answer "$TEST_ROOT/$file" &&
$(for kind in "$@"; do echo "  answer \"$TEST_ROOT/chosen/$name.$kind\" &&"; done)
  answer "$TEST_ROOT/chosen/$name.report.json"
kill \$app; wait \$app 2>/dev/null
exit 0
SCENARIO
  run_scenario 120 || fail "$name: $? $(cat scenario.out scenario.err)"
  [ -f "chosen/$name.report.json" ] || fail "$name: no report: $(cat scenario.out) $(ls chosen) $(tail -5 app.err 2>/dev/null)"
}

run first profile-first history.json json csv webTimer android
for kind in json csv webTimer android; do
  run "back-$kind" "profile-$kind" "chosen/first.$kind" json
done

python3 - "$TEST_ROOT" <<'PY' || fail "the files did not read back whole"
import json, sys
root = sys.argv[1]
def report(name):
    r = json.load(open(f"{root}/chosen/{name}.report.json"))
    assert "error" not in r, (name, r)
    return r["said"]
def solves(path):
    data = json.load(open(path))
    return {(s["puzzle"], s["name"]): sorted((x["ms"], x["penalty"], x["scramble"], x["date"], x["comment"]) for x in s["solves"]) for s in data["sessions"] if s["solves"]}
want = solves(f"{root}/history.json")
assert sum(map(len, want.values())) == 1000
said = report("first")
assert said[0].startswith("Imported 1000 times in 3 sessions"), said[0]
for line, kind in zip(said[1:], ["JSON", "CSV", "Web timer JSON", "Android timer backup"]):
    # Every date is a whole second: the one thing left out is the fresh profile's empty session,
    # which the Android timer's backup cannot list (and says so).
    assert line.startswith(f"Saved every session as {kind} to {root}/chosen/first."), line
    rest = line.split(" Not kept in that layout: ")[1:]
    assert rest == ([] if kind != "Android timer backup" else ['1 empty session is left out (that backup lists solves only): "Session 1".']), line
for kind in ["json", "csv", "webTimer", "android"]:
    said = report(f"back-{kind}")
    assert said[0].startswith("Imported 1000 times in "), (kind, said[0])
    got = solves(f"{root}/chosen/back-{kind}.json")
    assert got == want, (kind, sorted(got), [(k, len(v)) for k, v in got.items()])
PY
pass "1,000 solves saved in each layout from the real window read back into fresh profiles whole"
