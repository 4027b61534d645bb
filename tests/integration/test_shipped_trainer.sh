#!/usr/bin/env bash
# Both unattended modes against the trainer the program ships with.
source "$(dirname "$0")/lib.sh"
cd "$TEST_ROOT"

run_app 90 --selftest out.png
[ "$RUN_STATUS" -eq 0 ] || fail "self-test: status $RUN_STATUS: $(cat run.out run.err)"
grep -q '^PASS summary=.*stages state={' run.out || fail "self-test: $(cat run.out)"
head -c 8 out.png | od -An -tx1 | grep -q '89 50 4e 47 0d 0a 1a 0a' || fail "self-test picture is not a PNG"
pass "the self-test passes on the shipped trainer"

run_app 300 --shots pics
[ "$RUN_STATUS" -eq 0 ] || fail "tour: status $RUN_STATUS: $(cat run.out run.err)"
[ "$(cat run.out)" = "Wrote 5 pictures to pics" ] || fail "tour: $(cat run.out)"
for picture in 01-paint 02-solve 03-big 05-timer 04-practice; do
  [ -s "pics/$picture.png" ] || fail "$picture.png missing"
done
pass "the tour writes its five pictures"
