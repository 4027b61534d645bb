#!/usr/bin/env bash
# The second CI configuration: builds with AddressSanitizer (leaks included) and
# UndefinedBehaviorSanitizer into build-asan/ (or $QPRISM_ASAN_BUILD_DIR), then runs the unit tests
# and one real self-test against the shipped web content under Xvfb. Any sanitizer report fails it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QPRISM_ASAN_BUILD_DIR:-$root/build-asan}

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQPRISM_SANITIZE=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target qprism_unit_tests qprism_root_tests qprism_gtk_tests q-prism

# A distinct exit status per sanitizer, so a report cannot pass for the app's own FAIL (1).
export ASAN_OPTIONS="detect_leaks=1:exitcode=86:check_initialization_order=1:strict_init_order=1"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0:exitcode=87"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:exitcode=88"

work=$(mktemp -d "${TMPDIR:-/tmp}/qprism-asan.XXXXXX")
trap 'rm -rf "$work"' EXIT
# A private home, as in the integration tests; no session bus, so GTK's accessibility is off.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
export XDG_CACHE_HOME="$work/home/.cache" XDG_RUNTIME_DIR="$work/runtime" GTK_A11Y=none
unset DBUS_SESSION_BUS_ADDRESS
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

sanitizer_report() { grep -E "ERROR: (Address|Leak)Sanitizer|runtime error:|SUMMARY: (Address|UndefinedBehavior)Sanitizer" "$1"; }

# Every test program that needs no display: the portable code, the composition root's table, and
# the real backend's settings file and picture encoder.
for tests in qprism_unit_tests qprism_root_tests qprism_gtk_tests; do
  echo "== sanitizers: $tests"
  status=0
  "$build/bin/$tests" --gtest_brief=1 >"$work/unit.out" 2>"$work/unit.err" || status=$?
  if ((status)) || sanitizer_report "$work/unit.err" >/dev/null; then
    cat "$work/unit.out" "$work/unit.err"
    echo "FAILED: $tests under the sanitizers (status $status)" >&2
    exit 1
  fi
  tail -n 1 "$work/unit.out"
done

# JavaScriptCore's own process-wide blocks (see lsan.supp): leak records whose whole stack is
# malloc and one frame inside the library, at most this many blocks, the amount that one
# JavaScript context makes (the program has one: the page's script results). Also a block of the
# software GL driver that the toolkit loads (Mesa's swrast_dri.so; 22.3.6-1+deb12u2 leaves one of
# 128 bytes): the driver is unloaded at exit, before the report, so its one frame reads
# "<unknown module>". Nothing of ours is ever unloaded, so such a record is not ours; at most
# this many of those blocks. Anything more, or any other leak, is reported as usual.
jsc_blocks_allowed=${QPRISM_JSC_BLOCKS_ALLOWED:-11}
unloaded_blocks_allowed=${QPRISM_UNLOADED_BLOCKS_ALLOWED:-2}
only_toolkit_blocks() {
  python3 - "$1" "$jsc_blocks_allowed" "$unloaded_blocks_allowed" <<'PY'
import re, sys
text = open(sys.argv[1], errors="replace").read()
records = re.findall(r"^(?:Direct|Indirect) leak of \d+ byte\(s\) in (\d+) object\(s\) allocated from:\n((?:    #.*\n)+)", text, re.M)
jsc = unloaded = 0
for count, stack in records:
    frames = stack.strip().splitlines()
    if len(frames) == 2 and "malloc" in frames[0] and "libjavascriptcoregtk-6.0.so" in frames[1]:
        jsc += int(count)
    elif len(frames) == 2 and re.search(r"__interceptor_(malloc|calloc|realloc)", frames[0]) and frames[1].endswith("(<unknown module>)"):
        unloaded += int(count)
    else:
        sys.exit(1)
sys.exit(0 if records and jsc <= int(sys.argv[2]) and unloaded <= int(sys.argv[3]) else 1)
PY
}

echo "== sanitizers: self-test"
status=0
(cd "$work" && timeout -k 5 180 xvfb-run -a "$build/bin/q-prism" --selftest "$work/selftest.png") \
  >"$work/selftest.out" 2>"$work/selftest.err" || status=$?
if ((status == 87)) && only_toolkit_blocks "$work/selftest.err"; then
  # Only the libraries' own blocks: drop their report, keep everything else for the checks below.
  sed -i '/ERROR: LeakSanitizer/,/SUMMARY: AddressSanitizer: [0-9]* byte(s) leaked/d' "$work/selftest.err"
  status=0
fi
lines=$(wc -l <"$work/selftest.out")
if ((status)) || ((lines != 1)) || ! grep -q '^PASS' "$work/selftest.out" || sanitizer_report "$work/selftest.err" >/dev/null; then
  cat "$work/selftest.out" "$work/selftest.err"
  echo "FAILED: self-test under the sanitizers (status $status, $lines line(s) on stdout; expected one PASS line)" >&2
  exit 1
fi
cut -c1-80 "$work/selftest.out"
