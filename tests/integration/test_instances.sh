#!/usr/bin/env bash
# Unattended runs are never swallowed by a running interactive instance, nor by each other; a
# second interactive launch hands over to the first.
source "$(dirname "$0")/lib.sh"
copy_app
mkdir -p "$APP_RESOURCES"
make_web_folder "$APP_RESOURCES" pass.html
cd "$TEST_ROOT"

cat >"$TEST_ROOT/scenario.sh" <<SCENARIO
set -u
"$APP" >interactive.out 2>interactive.err &
first=\$!
sleep 3
kill -0 \$first || { echo "interactive instance died"; exit 1; }
"$APP" >second.out 2>second.err
echo "second=\$?"
kill -0 \$first || { echo "interactive instance died after the second launch"; exit 1; }
"$APP" --selftest a.png >a.out 2>a.err & a=\$!
"$APP" --selftest b.png >b.out 2>b.err & b=\$!
wait \$a; echo "a=\$?"
wait \$b; echo "b=\$?"
kill \$first; wait \$first
exit 0
SCENARIO
set +e
timeout -k 5 120 dbus-run-session -- xvfb-run -a bash "$TEST_ROOT/scenario.sh" >scenario.out 2>scenario.err
status=$?
set -e
[ "$status" -eq 0 ] || fail "scenario: $status $(cat scenario.out scenario.err)"
grep -qx 'second=0' scenario.out || fail "second launch: $(cat scenario.out)"
grep -qx 'a=0' scenario.out && grep -qx 'b=0' scenario.out || fail "unattended runs: $(cat scenario.out a.out b.out)"
grep -q '^PASS ' a.out && grep -q '^PASS ' b.out && [ -f a.png ] && [ -f b.png ] || fail "verdicts: $(cat a.out b.out)"
pass "two self-tests beside an interactive instance each PASS; a second launch returns at once"
