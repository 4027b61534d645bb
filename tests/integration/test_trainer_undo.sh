#!/usr/bin/env bash
# The Edit menu's Undo and Redo keys (application accelerators, which see Ctrl+Z before the page
# does) reach the trainer's own history: a sticker painted from the keyboard is taken back and put
# back again. The cube label under "Scramble" says what the cube is; select-all and copy read it.
source "$(dirname "$0")/lib.sh"
for tool in xdotool xclip; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/setup.sh)"
done
cd "$TEST_ROOT"

cat >scenario.sh <<SCENARIO
set -u
"$APP" >app.out 2>app.err &
app=\$!
xdotool search --sync --onlyvisible --name '^Q-Prism\$' >/dev/null
# Copies the page's text and keeps the line after the "Scramble" heading; then a click on the
# empty top-left corner of the net clears the selection and gives the net the focus.
label() {
  xdotool key ctrl+a ctrl+c
  sleep 0.4
  xclip -o -selection clipboard 2>/dev/null | grep -A1 -x 'SCRAMBLE' | tail -1
  xdotool mousemove 80 160 click 1
  sleep 0.3
}
# The page may still be loading.
for _ in \$(seq 30); do
  xdotool mousemove 80 160 click 1
  sleep 0.5
  [ "\$(label)" = Solved ] && break
done
echo "start=\$(label)" >labels.txt
xdotool key Up r
sleep 0.5
echo "painted=\$(label)" >>labels.txt
xdotool key ctrl+z
sleep 1
echo "undone=\$(label)" >>labels.txt
xdotool key ctrl+shift+z
sleep 1
echo "redone=\$(label)" >>labels.txt
kill \$app
wait \$app
SCENARIO

timeout -k 5 120 xvfb-run -a -s "-screen 0 1400x1000x24" bash scenario.sh >/dev/null 2>&1 || true
expected=$'start=Solved\npainted=Painted by hand\nundone=Solved\nredone=Painted by hand'
[ "$(cat labels.txt 2>/dev/null)" = "$expected" ] || fail "labels: $(cat labels.txt 2>/dev/null) $(cat app.err 2>/dev/null | tail -3)"
pass "Ctrl+Z and Ctrl+Shift+Z undo and redo a painted sticker in the window"
