#!/usr/bin/env bash
# An import onto a nearly full disk, in the real window: the home folder is a 48 MB file system of
# its own (a mount namespace), a session of 500 times is imported, the disk is filled to
# about 800 KB free, and an import of 100,000 more is tried. The trainer must keep all of it or
# none, say which, and a restart must show the same. Skipped where mounting is not allowed.
source "$(dirname "$0")/lib.sh"
command -v xdotool >/dev/null || fail "xdotool is not installed (scripts/setup.sh)"
mkdir -p "$TEST_ROOT/probe"
if ! unshare -m mount -t tmpfs -o size=16k tmpfs "$TEST_ROOT/probe" 2>/dev/null; then
  echo "skipped: an import onto a full disk needs a mount namespace (run as root), not allowed here"
  exit 0
fi
copy_app
shipped="$(dirname "$QPRISM")/../share/q-prism/web"
[ -f "$shipped/index.html" ] || fail "no shipped web folder at $shipped"
mkdir -p "$APP_RESOURCES" && cp -r "$shipped" "$APP_RESOURCES/web"
cp "$FIXTURES/trainer_full_disk_driver.js" "$APP_RESOURCES/web/"
sed -i 's|<script type="module" src="main.js"></script>|&<script type="module" src="trainer_full_disk_driver.js"></script>|' "$APP_RESOURCES/web/index.html"
grep -q trainer_full_disk_driver "$APP_RESOURCES/web/index.html" || fail "the driver could not be added to the page"
cd "$TEST_ROOT"
mkdir -p out "$XDG_DATA_HOME/q-prism"

cat >scenario.sh <<SCENARIO
set -u
source "$INTEGRATION_DIR/dialogs.sh"
mount -t tmpfs -o size=48m tmpfs "$HOME"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME/applications" "$XDG_CACHE_HOME"
# One run of the window: a click for each report named, each answered into out/.
run() {
  "$APP" >>app.out 2>>app.err &
  app=\$!
  window=\$(xdotool search --sync --onlyvisible --name '^Q-Prism\$' | head -n1)
  sleep 4
  for name in "\$@"; do
    if [ "\$name" = fill ]; then
      # The disk filled to about 800 KB free.
      dd if=/dev/zero of="$HOME/fill" bs=64k 2>/dev/null || true
      truncate -s -800K "$HOME/fill"
      continue
    fi
    xdotool mousemove --window "\$window" 400 400 click 1
    dialog=\$(find_dialog '^Save\$' 600) || { echo "no dialog for \$name"; break; }
    answer_dialog "\$dialog" "$TEST_ROOT/out/\$name" '^Save\$'
  done
  kill \$app; wait \$app 2>/dev/null
}
run first.json fill full.json
sleep 2
run restart.json
exit 0
SCENARIO
set +e
timeout -k 5 400 unshare -m xvfb-run -a -s "-screen 0 1280x1024x24" dbus-run-session -- bash scenario.sh >scenario.out 2>scenario.err
set -e
[ -f out/restart.json ] || fail "no report: $(cat scenario.out) $(ls out) $(cat out/error.json 2>/dev/null) $(tail -5 app.err 2>/dev/null)"

python3 - out <<'PY' || fail "$(cat out/*.json)"
import json, sys
d = sys.argv[1]
first, full, restart = (json.load(open(f"{d}/{n}.json")) for n in ("first", "full", "restart"))
assert first["held"] == {"Base": 500}, first
said = full["said"]
if said.startswith("Nothing imported"):
    want = {"Base": 500}
elif said.startswith("Imported 100000 times"):
    want = {"Base": 500, "More": 100000}
else:
    raise AssertionError(f"neither all nor nothing said: {said}")
assert full["shown"] == want, f"said {said!r}, shows {full['shown']}"
assert full["held"] == want, f"said {said!r}, the store holds {full['held']}"
assert restart["held"] == want and restart["shown"] == want, f"said {said!r}, a restart shows {restart['shown']}"
print(said)
PY
pass "an import onto a nearly full disk is all or none, as said, after a restart too"
