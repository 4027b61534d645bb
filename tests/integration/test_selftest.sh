#!/usr/bin/env bash
# The self-test on the real engine against fixture pages: a passing page, a picture path in a
# missing folder, both options at once, and the bounds that keep a run from hanging.
source "$(dirname "$0")/lib.sh"
copy_app
mkdir -p "$APP_RESOURCES"
make_web_folder "$APP_RESOURCES" pass.html
cd "$TEST_ROOT"

png_size() { python3 -c '
import struct, sys
d = open(sys.argv[1], "rb").read()
assert d[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
print("%dx%d" % struct.unpack(">II", d[16:24]))' "$1"; }

run_app 60 --selftest out.png
[ "$RUN_STATUS" -eq 0 ] || fail "passing page: status $RUN_STATUS: $(cat run.out run.err)"
grep -q '^PASS summary=3 moves in 2 stages, dark state={"card":"step [0-9]*","progress":"[0-9]*%","cubeColors":[0-9]*}$' run.out \
  || fail "passing page: line was: $(cat run.out)"
[ "$(wc -l <run.out)" -eq 1 ] || fail "more than one line on standard output"
[ "$(png_size out.png)" = "1180x780" ] || fail "picture is $(png_size out.png)"
# Not blank: the six colour bands the page paints are in the picture's first row, read from the
# picture decoded whole (every filter type a PNG encoder may choose).
python3 - out.png <<'PY' || fail "picture lacks the page's colours"
import sys, zlib, struct
data = open(sys.argv[1], "rb").read()
pos, idat, w, h = 8, b"", 0, 0
while pos < len(data):
    n, kind = struct.unpack(">I4s", data[pos:pos + 8])
    body = data[pos + 8:pos + 8 + n]
    if kind == b"IHDR": w, h, depth, ctype = struct.unpack(">IIBB", body[:10])
    if kind == b"IDAT": idat += body
    pos += 12 + n
assert depth == 8 and ctype in (2, 6), "unexpected pixel format %d/%d" % (depth, ctype)
bpp = 4 if ctype == 6 else 3
raw = zlib.decompress(idat)
stride = w * bpp
rows, prev = [], bytearray(stride)
for y in range(h):
    f, row = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
    for i in range(stride):
        a = row[i - bpp] if i >= bpp else 0
        b = prev[i]
        c = prev[i - bpp] if i >= bpp else 0
        if f == 1: row[i] = (row[i] + a) & 255
        elif f == 2: row[i] = (row[i] + b) & 255
        elif f == 3: row[i] = (row[i] + (a + b) // 2) & 255
        elif f == 4:
            p = a + b - c; pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            row[i] = (row[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        else: assert f == 0, "filter %d" % f
    rows.append(row); prev = row
colours = {tuple(rows[0][i:i + 3]) for i in range(0, 600 * bpp, bpp)}
sys.exit(0 if len(colours) >= 6 else 1)
PY
pass "a passing page prints PASS and writes a 1180x780 picture"

pass "the page sees prefers-color-scheme: dark"

# A line that cannot be written is no success, in either mode.
for mode in "--selftest full.png" "--shots full-pics"; do
  set +e
  # shellcheck disable=SC2086
  timeout -k 5 60 xvfb-run -a "$APP" $mode >/dev/full 2>full.err
  status=$?
  set -e
  [ "$status" -eq 1 ] || fail "$mode >/dev/full: status $status: $(cat full.err)"
  grep -q "^Q-Prism: the run's line could not be written to standard output: No space left on device$" full.err ||
    fail "$mode >/dev/full said: $(cat full.err)"
done
pass "a run whose line cannot be written (>/dev/full) ends with status 1 and says why"

# The launcher alone, its window program missing: the run still ends with its one line.
mkdir -p alone/bin
cp "$APP" alone/bin/q-prism
set +e
alone/bin/q-prism --selftest alone.png >alone.out 2>alone.err
status=$?
set -e
[ "$status" -eq 1 ] && [ "$(cat alone.out)" = "FAIL start: the window program could not be started" ] ||
  fail "launcher alone: status $status: $(cat alone.out alone.err)"
grep -q "^Q-Prism: the window program .*/alone/bin/q-prism-window could not be started: No such file or directory$" alone.err ||
  fail "launcher alone said: $(cat alone.err)"
pass "a launcher without its window program fails the run with one line"

run_app 60 --selftest missing/folder/out.png
[ "$RUN_STATUS" -eq 1 ] && grep -q '^FAIL picture: ' run.out || fail "missing folder: $(cat run.out) status $RUN_STATUS"
[ ! -e missing ] || fail "a folder was made for the picture"
pass "a picture path in a missing folder fails the run (test_pictures.sh has the other unwritable targets)"

run_app 60 --shots both-pics --selftest both.png
grep -q '^PASS ' run.out && [ -f both.png ] && [ ! -e both-pics ] || fail "both options: $(cat run.out)"
pass "with both options only the self-test runs"

make_web_folder "$APP_RESOURCES" about_blank.html
run_app 60 --selftest leave.png
grep -q '^FAIL start: ' run.out || fail "about:blank: $(cat run.out)"
pass "a page that goes to about:blank leaves the window there (the next load starts the run again)"

make_web_folder "$APP_RESOURCES" start_hangs.html
start=$(date +%s)
run_app 90 --selftest hang.png
[ "$RUN_STATUS" -eq 1 ] || fail "hanging script: status $RUN_STATUS"
[ "$(cat run.out)" = "FAIL start: no answer from the page within 30 s" ] || fail "hanging script: $(cat run.out)"
pass "a script that never answers ends the run after $(( $(date +%s) - start )) s"

make_web_folder "$APP_RESOURCES" never_loads.html
run_app 120 --selftest never.png
[ "$RUN_STATUS" -eq 1 ] || fail "never loads: status $RUN_STATUS"
[ "$(cat run.out)" = "FAIL load: the page did not finish loading within 60 s" ] || fail "never loads: $(cat run.out)"
pass "a page that never finishes loading ends the run"

rm -rf "$APP_RESOURCES/web"
mkdir -p "$APP_RESOURCES/web"
cp "$FIXTURES/pass.html" "$APP_RESOURCES/web/other.html"
run_app 60 --selftest gone.png
[ "$RUN_STATUS" -eq 0 ] && [ ! -s run.out ] || fail "missing web: status $RUN_STATUS, stdout $(cat run.out)"
pass "missing web content in an unattended run prints no verdict"
