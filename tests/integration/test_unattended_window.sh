#!/usr/bin/env bash
# The unattended window: undecorated, 1180x780 for the page, off screen at (-6000, -6000), no
# taskbar or pager entry, and nothing the page stores outlives the run.
source "$(dirname "$0")/lib.sh"
copy_app
mkdir -p "$APP_RESOURCES"
make_web_folder "$APP_RESOURCES" pass.html
# The page counts its runs in its own storage; an ephemeral store starts at 0 every time.
cat >>"$APP_RESOURCES/web/index.html" <<'PAGE'
<script>
  const runs = Number(localStorage.getItem('runs') || 0);
  localStorage.setItem('runs', runs + 1);
  document.getElementById('solveBtn').addEventListener('click', () => {
    document.getElementById('solveSummary').textContent += ', earlier runs ' + runs;
  });
</script>
PAGE
cd "$TEST_ROOT"

cat >scenario.sh <<SCENARIO
set -u
"$APP" --selftest a.png >a.out 2>a.err & app=\$!
for _ in \$(seq 50); do
  id=\$(xdotool search --name '^Q-Prism\$' 2>/dev/null | while read -r w; do
    xwininfo -id "\$w" | grep -q 'Width: 1180' && echo "\$w"; done | head -n1)
  [ -n "\$id" ] && break
  sleep 0.1
done
sleep 1
xwininfo -id "\$id" | awk '/Absolute upper-left X/{x=\$NF}/Absolute upper-left Y/{y=\$NF}/Width:/{w=\$2}/Height:/{h=\$2}END{print "geometry=" x "," y "," w "x" h}'
xprop -id "\$id" _NET_WM_STATE _MOTIF_WM_HINTS | sed 's/^/prop: /'
wait \$app; echo "status=\$?"
"$APP" --selftest b.png >b.out 2>b.err; echo "status2=\$?"
SCENARIO
set +e
timeout -k 5 120 xvfb-run -a bash scenario.sh >scenario.out 2>scenario.err
set -e
grep -qx 'geometry=-6000,-6000,1180x780' scenario.out || fail "window: $(cat scenario.out)"
grep -q 'prop: _NET_WM_STATE(ATOM) = .*_NET_WM_STATE_SKIP_TASKBAR' scenario.out &&
  grep -q '_NET_WM_STATE_SKIP_PAGER' scenario.out || fail "taskbar hints: $(cat scenario.out)"
grep -q 'prop: _MOTIF_WM_HINTS' scenario.out && ! grep -q '_MOTIF_WM_HINTS:  not found' scenario.out ||
  fail "no decoration hints: $(cat scenario.out)"
pass "the unattended window is undecorated, 1180x780 at (-6000,-6000), out of the taskbar and pager"
grep -qx 'status=0' scenario.out && grep -qx 'status2=0' scenario.out || fail "runs: $(cat scenario.out a.out b.out)"
grep -q '^PASS summary=3 moves in 2 stages, dark, earlier runs 0 ' a.out &&
  grep -q '^PASS summary=3 moves in 2 stages, dark, earlier runs 0 ' b.out || fail "storage: $(cat a.out b.out)"
pass "both runs pass and the page's storage is not kept"
