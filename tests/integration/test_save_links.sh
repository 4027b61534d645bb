#!/usr/bin/env bash
# An export saved over a file the user reaches through a symbolic link or a second hard link, on a
# small file system that is full or not, in the real window with the real save dialog: the earlier
# file is replaced whole or stays exactly as it was, and the page is told which. The file system is
# a tmpfs in a mount namespace of the scenario's own, so nothing outside the test sees it.
source "$(dirname "$0")/lib.sh"
command -v xdotool >/dev/null || fail "xdotool is not installed (scripts/setup.sh)"
if ! unshare -m --propagation private true 2>/dev/null; then
  echo "skipped: a private mount namespace cannot be made here (needs root or user namespaces)"
  exit 0
fi
copy_app
mkdir -p "$APP_RESOURCES/web" "$TEST_ROOT/small"
cp "$FIXTURES/save_export.html" "$APP_RESOURCES/web/index.html"
cp "$(dirname "$0")/../../web/save-text.js" "$(dirname "$0")/../../web/shell-contract.js" "$(dirname "$0")/../../web/error-text.js" "$APP_RESOURCES/web/"
cd "$TEST_ROOT"

# One row: mounts a 256 KiB tmpfs on small/ holding precious.csv (1,440 bytes), link.csv (a link
# to it) and hard.csv (a second name of it), fills it unless $2 is "room", starts the window,
# saves the export at small/$1 (confirming the replacement) and the page's answer at answer.json;
# then reports what the file system holds.
row() {
  cat >scenario.sh <<SCENARIO
set -u
mount -t tmpfs -o size=256k tmpfs "$TEST_ROOT/small" || { echo "no mount"; exit 0; }
cd "$TEST_ROOT/small"
head -c 1440 /dev/zero | tr '\0' P >precious.csv
ln -s precious.csv link.csv
ln precious.csv hard.csv
[ "$2" = room ] || { dd if=/dev/zero of=filler bs=4k 2>/dev/null; dd if=/dev/zero of=filler2 bs=1 2>/dev/null; }
cd "$TEST_ROOT"
"$APP" >app.out 2>app.err &
app=\$!
window=\$(xdotool search --sync --onlyvisible --name '^Q-Prism\$' | head -n1)
sleep 3
xdotool mousemove --window "\$window" 400 400 click 1
source "$INTEGRATION_DIR/dialogs.sh"
dialog=\$(find_dialog '^Save\$') || { echo "no save dialog"; kill \$app; exit 0; }
sleep 1
xdotool key --window "\$dialog" ctrl+a
xdotool type --window "\$dialog" --delay 20 "$TEST_ROOT/small/$1"
sleep 0.5
xdotool key --window "\$dialog" Return
# The dialog asks whether to replace the file; Replace is its default.
sleep 1.5
xdotool key Return
for _ in \$(seq 100); do xdotool search --onlyvisible --name '^Save\$' 2>/dev/null | grep -qx "\$dialog" || break; sleep 0.1; done
sleep 1
dialog=\$(find_dialog '^Save\$') || { echo "no dialog for the answer"; kill \$app; exit 0; }
answer_dialog "\$dialog" "$TEST_ROOT/answer.json" '^Save\$'
kill \$app; wait \$app 2>/dev/null
cd small
echo "precious=\$(tr -d P <precious.csv | wc -c)+\$(wc -c <precious.csv)"
echo "hard=\$(tr -d P <hard.csv | wc -c)+\$(wc -c <hard.csv)"
[ -L link.csv ] && echo "link=link" || echo "link=replaced"
ls -A | grep '^\.' | sed 's/^/leftover /'
exit 0
SCENARIO
  rm -f answer.json
  timeout -k 5 120 unshare -m --propagation private \
    xvfb-run -a -s "-screen 0 1280x1024x24" dbus-run-session -- bash scenario.sh >scenario.out 2>scenario.err ||
    fail "scenario for $1: $? $(cat scenario.out scenario.err)"
  grep -qx "no mount" scenario.out && { echo "skipped: tmpfs cannot be mounted here"; exit 0; }
  ANSWER=$(cat answer.json 2>/dev/null || echo none)
}

# precious=<bytes other than P>+<size>: 0+1440 is the earlier file, 8001+8001 the new text.
row link.csv full
grep -qx 'precious=0+1440' scenario.out && grep -qx 'hard=0+1440' scenario.out && grep -qx 'link=link' scenario.out ||
  fail "a full disk through a symlink: $(cat scenario.out)"
[[ $ANSWER == *'No space left on device'* ]] || fail "through a symlink the page was told: $ANSWER"
! grep -q leftover scenario.out || fail "left behind: $(cat scenario.out)"
pass "a save through a symlink onto a full disk leaves the earlier file whole and says why"

row hard.csv full
grep -qx 'precious=0+1440' scenario.out && grep -qx 'hard=0+1440' scenario.out ||
  fail "a full disk through a hard link: $(cat scenario.out)"
[[ $ANSWER == *'No space left on device'* ]] || fail "through a hard link the page was told: $ANSWER"
pass "a save through a second hard link onto a full disk leaves both names whole"

row link.csv room
grep -qx 'precious=8001+8001' scenario.out && grep -qx 'hard=0+1440' scenario.out && grep -qx 'link=link' scenario.out ||
  fail "with room, through a symlink: $(cat scenario.out)"
[ "$ANSWER" = "{\"saved\":\"$TEST_ROOT/small/link.csv\"}" ] || fail "with room the page was told: $ANSWER"
pass "with room, the file a symlink names is replaced whole and the link stays"
