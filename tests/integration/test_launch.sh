#!/usr/bin/env bash
# Start-up: the missing web content message byte for byte, from a binary copied alone; and no
# display at all for an unattended run.
source "$(dirname "$0")/lib.sh"
copy_app
mkdir -p "$TEST_ROOT/empty"
cd "$TEST_ROOT/empty"

for mode in "" "--selftest out.png" "--shots pics"; do
  run_app 30 $mode
  expected=$(printf 'Q-Prism: the web folder is missing from the app.\n' | od -An -c)
  [ "$(od -An -c <"$TEST_ROOT/run.err")" = "$expected" ] || fail "[$mode] stderr: $(od -c "$TEST_ROOT/run.err" | head)"
  [ "$(wc -c <"$TEST_ROOT/run.err")" -eq 49 ] || fail "[$mode] stderr is not 49 bytes"
  [ "$RUN_STATUS" -eq 0 ] || fail "[$mode] status $RUN_STATUS"
  [ ! -s "$TEST_ROOT/run.out" ] || fail "[$mode] wrote to standard output"
  [ ! -e out.png ] && [ ! -e pics ] || fail "[$mode] wrote pictures"
done
pass "missing web content: exactly the 49-byte message, no output, status 0, in every mode"

# The working directory's web folder is the fallback.
make_web_folder "$TEST_ROOT/empty" pass.html
run_app 60 --selftest out.png
grep -q '^PASS ' "$TEST_ROOT/run.out" || fail "working-directory web: $(cat "$TEST_ROOT/run.out" "$TEST_ROOT/run.err")"
pass "the working directory's web folder is used when the resources have none"

set +e
env -u DISPLAY -u WAYLAND_DISPLAY timeout 30 "$APP" --selftest x.png >"$TEST_ROOT/run.out" 2>"$TEST_ROOT/run.err"
status=$?
set -e
[ "$status" -eq 1 ] || fail "no display: status $status"
grep -q '^FAIL display: no display could be opened; run headless with: xvfb-run -a q-prism --selftest' "$TEST_ROOT/run.out" \
  || fail "no display: $(cat "$TEST_ROOT/run.out")"
[ "$(wc -l <"$TEST_ROOT/run.out")" -eq 1 ] || fail "no display: more than one line"
pass "no display: one FAIL line naming xvfb-run -a, status 1"
