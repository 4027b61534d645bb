#!/usr/bin/env bash
# How an unattended run ends when something ends it from outside. SIGTERM, SIGINT or SIGHUP while
# a picture's temporary file waits for its rename (held by delaying the fsync before it): the
# temporary file is removed, no line is printed and the run ends on that signal. A crash of the
# process that runs the page (SIGTRAP, which WebKit raises when its web process dies at birth;
# SIGABRT, as an abort or a failed assertion raises): the run still prints its one line, "FAIL crash: …", with status 1. The page's own
# process killed while the self-test's start script runs: the line says so, not what the engine
# answered the script.
source "$(dirname "$0")/lib.sh"
command -v cc >/dev/null || fail "a C compiler is not installed (scripts/setup.sh)"
copy_app
cd "$TEST_ROOT"
# Holds a picture's temporary file before its rename (tests/integration/shims/slow_part_fsync.c).
cc -shared -fPIC -O1 -o "$TEST_ROOT/slow_part_fsync.so" "$INTEGRATION_DIR/shims/slow_part_fsync.c" -ldl ||
  fail "the fsync shim did not build"
export SHIM="$TEST_ROOT/slow_part_fsync.so"

# $1: signal, $2: "hold" to send it while a temporary picture waits, "running" to send it to the
# process that runs the page once the page has loaded, or "page" to send it to the page's web
# process then; then the mode's arguments.
cat >scenario.sh <<'SH'
set -u
signal=$1 when=$2; shift 2
# A background job starts with SIGINT ignored; the run would keep that.
env --default-signal=INT ${EXTRA_ENV:-} LD_PRELOAD="$SHIM" "$APP" "$@" >run.out 2>run.err &
app=$!
runner=""
for _ in $(seq 600); do
  runner=$(ps -o pid= --ppid "$app" | head -n1 | tr -d ' ')
  if [ "$when" = hold ]; then
    find . -name '*.part' | grep -q . && break
  else
    # The page has loaded once its web process has run for a while.
    [ -n "$runner" ] && pgrep -P "$runner" >/dev/null && sleep 2 && break
  fi
  sleep 0.1
done
find . -name '*.part' >parts-before
descendants() { local c; for c in $(ps -o pid= --ppid "$1"); do echo "$c"; descendants "$c"; done; }
case $when in
  hold) kill -"$signal" "$app" ;;
  running) kill -"$signal" "$runner" ;;
  page)
    for pid in $(descendants "$runner"); do
      [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = WebKitWebProces ] && kill -"$signal" "$pid"
    done ;;
esac
wait "$app"
echo "$?" >status
find . -name '*.part' >parts-after
SH

# signal | when | page | mode | target | status [| environment]
# The variable through which the watchdog hands its record to the run, set from outside to a
# descriptor that is no record of ours (the run's own output file), must not stand in for one.
cases=(
  "TERM|hold|tour_passes.html|--shots|pics|143"
  "INT|hold|pass.html|--selftest|pics/out.png|130"
  "HUP|hold|tour_passes.html|--shots|pics|129"
  "TRAP|running|start_hangs.html|--selftest|pics/out.png|1"
  "ABRT|running|start_hangs.html|--selftest|pics/out.png|1"
  "KILL|page|start_hangs.html|--selftest|pics/out.png|1"
  "TRAP|running|start_hangs.html|--selftest|pics/out.png|1|QPRISM_RUN_RECORD_FD=1"
)
for c in "${cases[@]}"; do
  IFS='|' read -r signal when page mode target expected extra <<<"$c"
  name="SIG$signal, $when, $mode${extra:+, $extra}"
  rm -rf pics run.out run.err status parts-before parts-after "$APP_RESOURCES"
  make_web_folder "$APP_RESOURCES" "$page"
  mkdir pics
  set +e
  timeout -k 5 120 xvfb-run -a env APP="$APP" EXTRA_ENV="$extra" bash scenario.sh "$signal" "$when" "$mode" "$target"
  set -e
  report="status $(cat status 2>/dev/null) / out: $(cat run.out 2>/dev/null) / err: $(tail -n 3 run.err 2>/dev/null)"
  [ "$(cat status 2>/dev/null)" = "$expected" ] || fail "$name: $report"
  if [ "$when" = hold ]; then
    [ -s parts-before ] || fail "$name: no temporary picture was held: $report"
    [ ! -s parts-after ] || fail "$name: left $(cat parts-after): $report"
    [ ! -s run.out ] || fail "$name: printed a line: $report"
  elif [ "$when" = page ]; then
    [ "$(cat run.out)" = "FAIL web content: the page's process crashed" ] || fail "$name: $report"
  else
    [ "$(wc -l <run.out)" -eq 1 ] && grep -qx "FAIL crash: the run ended on signal [0-9]* (.*)" run.out \
      || fail "$name: $report"
    [ ! -s parts-after ] || fail "$name: left $(cat parts-after): $report"
  fi
  pass "$name: status $expected $(cat run.out)"
done
