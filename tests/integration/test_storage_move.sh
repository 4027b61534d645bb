#!/usr/bin/env bash
# The page's storage moves from its old file: origin to the application's own address on the first
# interactive start: with a profile written by the release before (three practice sessions of 60
# solves in two sizes, a remembered 4×4 cube, a custom speed, practice settings), everything is
# there after the upgrade and after a second start, the old copy is untouched, and a start killed
# in the middle of the move is made good by the next without duplicating or overwriting anything.
source "$(dirname "$0")/lib.sh"
shipped=$(dirname "$QPRISM")/../share/q-prism/web
[ -f "$shipped/index.html" ] || fail "no shipped web folder at $shipped"
copy_app
mkdir -p "$APP_RESOURCES"
cp -r "$shipped" "$APP_RESOURCES/web"
cd "$TEST_ROOT"
DATA="$XDG_DATA_HOME/q-prism"
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
dump() { python3 "$here/storage_dump.py" dump "$DATA" "$1"; }
setvalue() { python3 "$here/storage_dump.py" set "$DATA" q-prism "$1" "$2"; }
flag_set() { grep -qx 'movedFromFileOrigin=true' "$XDG_CONFIG_HOME"/*/settings.ini 2>/dev/null; }

fresh_profile() {
  rm -rf "$DATA" "$XDG_CONFIG_HOME"/*/
  mkdir -p "$XDG_DATA_HOME"
  tar -xzf "$FIXTURES/file-origin-profile.tar.gz" -C "$XDG_DATA_HOME"
  dump file >old.json
  python3 - old.json <<'PY' || fail "the fixture is not what it says"
import json, sys
d = json.load(open(sys.argv[1]))
sessions = [json.loads(v) for k, v in d.items() if k.startswith("qprism.practice.session.")]
assert sorted((s["puzzle"], len(s["solves"])) for s in sessions) == [(3, 60), (3, 60), (4, 60)], sessions
view = json.loads(d["qprism.view"]); assert view["N"] == 4 and view["speed"] == 150, view
assert json.loads(d["qprism.practice.settings"]) == {"inspection": True, "sound": False}
PY
}

# Starts the window, runs $1 (a shell snippet) while it is up, and kills it with signal $2.
with_window() {
  cat >window.sh <<SCRIPT
"$APP" >app.out 2>app.err &
app=\$!
$1
kill -$2 \$app 2>/dev/null; wait \$app 2>/dev/null
exit 0
SCRIPT
  timeout -k 5 120 xvfb-run -a bash window.sh || fail "the window run did not end"
  # The engine's helpers end with the program; give them a moment to let go of the files.
  sleep 1
}

# Every key of the old origin is under the new one with the same value, except where $2 (a JSON
# object) says the new one holds a later value; sessions are the same set, none twice. The page
# itself then moves its practice entries (sessions and which one is open) into its IndexedDB store
# and removes them from local storage once they read back there: such an entry counts as moved when
# every solve it held is in that store exactly once.
check_moved() {
  dump q-prism >new.json
  python3 "$here/storage_dump.py" records "$DATA" q-prism >records.json
  python3 - old.json new.json "${1:-{\}}" records.json <<'PY' || fail "$2: $(cat new.json | head -c 600)"
import json, sys
old, new, later = json.load(open(sys.argv[1])), json.load(open(sys.argv[2])), json.loads(sys.argv[3])
store = "\n".join(json.load(open(sys.argv[4])))
in_store = set()
for k, v in old.items():
    if k.startswith("qprism.practice.session.") and k not in new:
        solves = [s["id"] for s in json.loads(v)["solves"]]
        assert len(solves) == 60 and all(store.count(i) == 1 for i in solves), ("not in the practice store once each", k)
        in_store.add(k)
for k in in_store | ({"qprism.practice"} if in_store else set()):
    old.pop(k, None)
for k, v in old.items():
    if k == "qprism.view":
        a, b = json.loads(v), json.loads(new[k])
        want = later.get(k)
        if want is not None:
            # The page reads the later value and may save it again in its own form: still a 3×3.
            w = json.loads(want)
            assert (b["N"], b["speed"]) == (w["N"], w["speed"]), ("a later value was overwritten", new[k])
        else:
            assert (a["N"], a["speed"], a["state"]) == (b["N"], b["speed"], b["state"]), (a, b)
        continue
    assert new.get(k) == v, ("missing or changed", k)
sessions = [k for k in new if k.startswith("qprism.practice.session.")]
assert sorted(sessions) == sorted(k for k in old if k.startswith("qprism.practice.session.")), sessions
assert len(in_store) + len(sessions) == 3, (in_store, sessions)
for k in sessions:
    solves = [s["id"] for s in json.loads(new[k])["solves"]]
    assert len(solves) == len(set(solves)) == 60, (k, len(solves))
PY
}

# A window run that lasts until the flag is written (at most a minute: the machine may be busy),
# then long enough for the page to open.
UNTIL_FLAG='for _ in $(seq 600); do grep -qsx movedFromFileOrigin=true '"$XDG_CONFIG_HOME"'/*/settings.ini && break; sleep 0.1; done; sleep 3'

fresh_profile
with_window "$UNTIL_FLAG" TERM
flag_set || fail "the move did not finish: $(cat app.err)"
if grep -v 'a11y\|dbus' app.err | grep -q .; then fail "the move complained: $(cat app.err)"; fi
check_moved '' "after the upgrade"
dump file >old-after.json
cmp -s old.json old-after.json || fail "the old copy changed"
pass "the first start moves every key (3 sessions of 60 solves, the 4×4 cube, speed, settings); the old copy is untouched"

with_window 'sleep 8' TERM
check_moved '' "after a second start"
cmp -s old.json <(dump file) || fail "the old copy changed at the second start"
pass "a second start finds everything once, and moves nothing again"

# A key deleted since, then the settings lost: the old copy must not bring it back. (The practice
# sessions have left local storage for the page's own store by now; the practice settings stay.)
gone=$(dump q-prism | python3 -c 'import json,sys; print(sorted(k for k in json.load(sys.stdin) if k.startswith("qprism.practice."))[0])')
python3 "$here/storage_dump.py" delete "$DATA" q-prism "$gone"
rm -f "$XDG_CONFIG_HOME"/*/settings.ini
with_window "$UNTIL_FLAG" TERM
dump q-prism | grep -q "\"$gone\"" && fail "a deleted session came back from the old address"
flag_set || fail "the flag was not written again: $(cat app.err)"
pass "with the settings lost, a key deleted since the move stays deleted"

# Killed early in the first start, then again as soon as the engine has written keys under the new
# address (the flag follows two seconds later).
fresh_profile
with_window "sleep 1" KILL
with_window 'python3 "'"$here"'/storage_dump.py" wait "'"$DATA"'" q-prism' KILL
if flag_set; then
  # A busy machine noticed the keys late; take the flag back, as if the kill had come first.
  echo "note: the flag was written before the kill; removed"
  sed -i '/^movedFromFileOrigin=/d' "$XDG_CONFIG_HOME"/*/settings.ini
fi
# The page went on to change a value before the kill: the next start must keep the later value.
later='{"N":3,"method":"speed","speed":90,"state":[],"origin":null,"letters":false}'
dump q-prism | grep -q qprism.view || fail "the kill came before any key was written: $(dump q-prism)"
setvalue qprism.view "$later"
with_window "$UNTIL_FLAG" TERM
flag_set || fail "the move was not finished after the kills: $(cat app.err)"
check_moved "{\"qprism.view\": $(python3 -c 'import json,sys; print(json.dumps(sys.argv[1]))' "$later")}" "after kills"
pass "kills in the middle of the move are made good at the next start: nothing lost, nothing twice, no later value overwritten"

# A profile with nothing stored starts clean, and the move is not tried again.
rm -rf "$DATA" "$XDG_CONFIG_HOME"/*/
with_window "$UNTIL_FLAG" TERM
flag_set || fail "an empty profile was not marked as moved: $(cat app.err)"
[ "$(dump file)" = "{}" ] || fail "something was written under the old address"
pass "a profile with nothing stored starts clean"
