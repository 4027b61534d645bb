#!/usr/bin/env bash
# A picture that cannot be written ends an unattended run with a FAIL line: missing folders,
# folders, devices, an empty path, a full and a read-only file system. A picture is replaced
# whole or not at all, and a symlink at the target is replaced, never written through.
source "$(dirname "$0")/lib.sh"
copy_app
mkdir -p "$APP_RESOURCES"
make_web_folder "$APP_RESOURCES" pass.html
cd "$TEST_ROOT"

is_png() { head -c 8 "$1" | od -An -tx1 | grep -q '89 50 4e 47 0d 0a 1a 0a'; }

# Runs the app in a mount namespace of its own with a small tmpfs at $TEST_ROOT/small; the
# mount options come first. Sets CAN_MOUNT=no where the machine does not allow it.
CAN_MOUNT=yes
unshare -m true 2>/dev/null && mkdir -p small && unshare -m mount -t tmpfs -o size=16k tmpfs small 2>/dev/null \
  || CAN_MOUNT=no
run_app_on_tmpfs() {
  local options=$1 bound=$2; shift 2
  set +e
  timeout -k 5 "$bound" unshare -m bash -c '
    set -e; options=$1; shift
    mount -t tmpfs -o size=16k tmpfs small
    printf "old picture" >small/out.png
    mkdir small/pics; printf "old picture" >small/pics/01-paint.png
    [ "$options" = ro ] && mount -o remount,ro small
    status=0; xvfb-run -a "$@" >run.out 2>run.err || status=$?
    cp -r small small-after
    exit $status' _ "$options" "$APP" "$@"
  RUN_STATUS=$?
  set -e
}

# The self-test: each unwritable target, the line and status.
mkdir a-folder
cases=(
  "missing/folder/out.png|missing folder"
  "a-folder|a folder"
  "/dev/full|a device"
  "|an empty path"
)
for c in "${cases[@]}"; do
  target=${c%%|*} name=${c#*|}
  run_app 60 --selftest "$target"
  [ "$RUN_STATUS" -eq 1 ] || fail "$name: status $RUN_STATUS: $(cat run.out run.err)"
  grep -q '^FAIL picture: ..*$' run.out && [ "$(wc -l <run.out)" -eq 1 ] || fail "$name: line was: $(cat run.out)"
  pass "self-test, $name: $(cat run.out)"
done
[ ! -e missing ] || fail "a folder was made for the picture"

# A symlink at the target is replaced by the picture; what it pointed to is left alone.
printf 'precious' >precious.txt
ln -s precious.txt link.png
run_app 60 --selftest link.png
[ "$RUN_STATUS" -eq 0 ] || fail "symlink: $(cat run.out run.err)"
[ "$(cat precious.txt)" = precious ] || fail "the picture was written through the symlink"
[ ! -L link.png ] && is_png link.png || fail "the link was not replaced by the picture"
pass "a symlink at the target is replaced, its destination kept"

if [ "$CAN_MOUNT" = yes ]; then
  run_app_on_tmpfs rw 60 --selftest small/out.png
  [ "$RUN_STATUS" -eq 1 ] && grep -q '^FAIL picture: ' run.out || fail "full disk: status $RUN_STATUS, $(cat run.out run.err)"
  [ "$(cat small-after/out.png)" = "old picture" ] || fail "full disk: the earlier picture was destroyed"
  [ "$(ls -A small-after)" = "$(printf 'out.png\npics')" ] || fail "full disk: left behind: $(ls -A small-after)"
  pass "self-test, full disk: $(cat run.out); the earlier picture is whole"
  rm -rf small-after

  run_app_on_tmpfs ro 60 --selftest small/out.png
  [ "$RUN_STATUS" -eq 1 ] && grep -q '^FAIL picture: ' run.out || fail "read-only: status $RUN_STATUS, $(cat run.out run.err)"
  pass "self-test, read-only file system: $(cat run.out)"
  rm -rf small-after
else
  echo "skipped: full and read-only file systems (no mount namespace here)"
fi

# The tour.
make_web_folder "$APP_RESOURCES" tour_passes.html
printf 'x' >afile
run_app 120 --shots afile
[ "$RUN_STATUS" -eq 1 ] || fail "tour into a file: status $RUN_STATUS: $(cat run.out)"
grep -q '^FAIL 01-paint.png: ..*$' run.out && [ "$(wc -l <run.out)" -eq 1 ] || fail "tour into a file: $(cat run.out)"
pass "tour, a folder that cannot be made fails the first scene: $(cat run.out)"

if [ "$CAN_MOUNT" = yes ]; then
  run_app_on_tmpfs rw 120 --shots small/pics
  [ "$RUN_STATUS" -eq 1 ] && grep -q '^FAIL 0[0-9]-[a-z]*.png: ' run.out || fail "tour, full disk: $(cat run.out run.err)"
  for p in small-after/pics/*.png; do
    [ "$(cat "$p")" = "old picture" ] || is_png "$p" || fail "tour, full disk: $p is a fragment"
  done
  pass "tour, full disk: $(cat run.out); every file left is a whole picture or the old one"
  rm -rf small-after
fi

folder=$'two\nlines'
run_app 120 --shots "$folder"
[ "$RUN_STATUS" -eq 0 ] || fail "line feed folder: status $RUN_STATUS: $(cat run.out run.err)"
[ "$(wc -l <run.out)" -eq 1 ] || fail "line feed folder: more than one line: $(cat run.out)"
[ "$(cat run.out)" = 'Wrote 5 pictures to two\nlines' ] || fail "line feed folder: $(cat run.out)"
is_png "$folder/04-practice.png" || fail "line feed folder: no pictures"
pass "a folder name with a line feed is shown escaped on one line"
