#!/usr/bin/env bash
# A file the user chooses to import is read through the desktop's open dialog, and a text the page asks to save (an export) goes through the desktop's save dialog in the real
# window: the dialog offers the page's name without its folders, the file holds exactly the text,
# and the page is told where it went, or that the user cancelled. The unattended modes save nothing.
source "$(dirname "$0")/lib.sh"
# The title of the dialogs the scenario answers (a pattern for xdotool).
export DIALOG='^Save$'
command -v xdotool >/dev/null || fail "xdotool is not installed (scripts/setup.sh)"
copy_app
mkdir -p "$APP_RESOURCES/web"
cp "$FIXTURES/save_text.html" "$APP_RESOURCES/web/index.html"
cp "$(dirname "$0")/../../web/save-text.js" "$(dirname "$0")/../../web/shell-contract.js" "$(dirname "$0")/../../web/error-text.js" "$APP_RESOURCES/web/"
cd "$TEST_ROOT"
mkdir -p chosen

# Presses the page, then answers each save dialog with a path, or Escape for "cancel".
drive() {
  cat >scenario.sh <<SCENARIO
set -u
"$APP" >app.out 2>app.err &
app=\$!
window=\$(xdotool search --sync --onlyvisible --name '^Q-Prism\$' | head -n1)
sleep 3
xdotool mousemove --window "\$window" 400 400 click 1
source "$INTEGRATION_DIR/dialogs.sh"
for answer in "\$@"; do
  dialog=\$(find_dialog "\$DIALOG") || { echo "no save dialog for \$answer"; break; }
  answer_dialog "\$dialog" "\$answer" "\$DIALOG"
done
kill \$app; wait \$app 2>/dev/null
exit 0
SCENARIO
  run_scenario 120 "$@" || fail "scenario: $? $(cat scenario.out scenario.err)"
}

drive "$TEST_ROOT/chosen/sessions.json" "$TEST_ROOT/chosen/answer.json"
[ -f chosen/sessions.json ] || fail "nothing saved: $(cat scenario.out) $(ls -R chosen)"
printf 'first line\n"quoted", ünïcode ✓\n' | cmp - chosen/sessions.json || fail "the file differs from the text"
[ "$(cat chosen/answer.json)" = "{\"saved\":\"$TEST_ROOT/chosen/sessions.json\"}" ] ||
  fail "the page was told: $(cat chosen/answer.json 2>&1)"
written=$(find "$TEST_ROOT" "$HOME" -name 'q-prism-sessions.json' 2>/dev/null)
[ -z "$written" ] || fail "the page's folders were used: $written"
pass "an export is saved where the user chose, exactly, and the page is told where"

rm -f chosen/*
drive cancel "$TEST_ROOT/chosen/answer.json"
[ "$(cat chosen/answer.json 2>&1)" = '{"cancelled":true}' ] || fail "after cancel the page was told: $(cat chosen/answer.json 2>&1)"
[ "$(ls chosen)" = answer.json ] || fail "a cancelled save wrote: $(ls chosen)"
pass "a cancelled save writes nothing and the page is told"

# An import: the open dialog reads the chosen file, whose text the page then saves again.
cp "$FIXTURES/open_text.html" "$APP_RESOURCES/web/index.html"
printf 'session1;3x3;"12.34"\n' >to-import.csv
rm -f chosen/*
DIALOG='^(Select File|Save)$' drive "$TEST_ROOT/to-import.csv" "$TEST_ROOT/chosen/read.txt"
cmp to-import.csv chosen/read.txt || fail "the page read something else: $(cat chosen/read.txt 2>&1) $(cat scenario.out)"
pass "a file chosen in the open dialog reaches the page whole"
cp "$FIXTURES/save_text.html" "$APP_RESOURCES/web/index.html"

# The unattended modes answer "cancelled" at once and write nothing.
rm -f chosen/*
touch before-run
run_app 60 --selftest st.png
grep -q '^FAIL ' run.out || fail "the fixture page is no trainer: $(cat run.out run.err)"
written=$(find "$TEST_ROOT" "$HOME" \( -name 'q-prism-sessions.json' -o -name 'answer.json' \) -newer before-run 2>/dev/null)
[ -z "$written" ] || fail "an unattended run saved: $written"
pass "the unattended modes save nothing"

# Texts a C string or a careless conversion would cut: each file holds the page's text byte for
# byte, and a text with no UTF-8 form is refused in the page before any dialog.
cp "$FIXTURES/save_texts.html" "$APP_RESOURCES/web/index.html"
rm -f chosen/*
drive "$TEST_ROOT/chosen/nul.csv" "$TEST_ROOT/chosen/astral.txt" "$TEST_ROOT/chosen/crlf.csv" \
  "$TEST_ROOT/chosen/big.txt" "$TEST_ROOT/chosen/answers.json"
python3 - "$TEST_ROOT/chosen" <<'PY' || fail "the saved texts differ: $(cat scenario.out)"
import json, os, sys
folder = sys.argv[1]
texts = {
    "nul.csv": "a,b\r\nx\0y,z\r\n",
    "astral.txt": "before \U0001F600 and \U0001D11E after\n",
    "crlf.csv": "one\r\ntwo\r\n",
    "big.txt": "\u00e9\U0001F600\r\n" * 1310720,
}
answers = json.load(open(os.path.join(folder, "answers.json")))
bad = []
for name, text in texts.items():
    want = text.encode("utf-8")
    path = os.path.join(folder, name)
    got = open(path, "rb").read() if os.path.exists(path) else b"(none)"
    if got != want: bad.append(f"{name}: {len(got)} bytes, not the {len(want)} sent")
    if answers.get(name) != {"saved": path}: bad.append(f"{name}: the page was told {answers.get(name)}")
lone = answers.get("lone.csv", {})
if "broken character" not in lone.get("error", "") or os.path.exists(os.path.join(folder, "lone.csv")):
    bad.append(f"lone.csv: {lone}")
print("\n".join(bad)); sys.exit(1 if bad else 0)
PY
pass "NUL, astral characters, CRLF and 10 MB are saved byte for byte; a lone surrogate is refused"
