#!/usr/bin/env bash
# The screenshot tour on the real engine against a fixture trainer that lacks a "Full solve"
# exercise: three pictures, then the timer scene fails and names its file.
source "$(dirname "$0")/lib.sh"
copy_app
mkdir -p "$APP_RESOURCES"
make_web_folder "$APP_RESOURCES" tour_no_full_solve.html
cd "$TEST_ROOT"

run_app 200 --shots pics
[ "$RUN_STATUS" -eq 1 ] || fail "status $RUN_STATUS: $(cat run.out run.err)"
[ "$(wc -l <run.out)" -eq 1 ] || fail "more than one line: $(cat run.out)"
grep -q '^FAIL 05-timer.png: ' run.out || fail "line: $(cat run.out)"
for picture in 01-paint.png 02-solve.png 03-big.png; do
  head -c 8 "pics/$picture" | od -An -tx1 | grep -q '89 50 4e 47 0d 0a 1a 0a' || fail "$picture is not a PNG"
done
[ ! -e pics/04-practice.png ] && [ ! -e pics/05-timer.png ] || fail "later scenes wrote pictures"
pass "a page without 'Full solve' fails 05-timer.png after writing the first three pictures"

# A relative folder with missing parents is made, and printed as given.
run_app 200 --shots deep/er/pics
grep -q '^FAIL 05-timer.png: ' run.out || fail "relative folder: $(cat run.out)"
[ -f deep/er/pics/03-big.png ] || fail "relative folder was not made"
pass "a relative folder with missing parents is made from the working directory"
