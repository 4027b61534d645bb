#!/usr/bin/env bash
# Many short unattended runs in a row, each on a page whose start script fails at once: every run
# must print its one line and end with status 1 within seconds. What it catches happens once in a
# few hundred runs (the run's process waiting for ever on a lock it was born holding), so it is
# too slow for CI: about 0.5 s a run.
#   tests/soak/unattended_runs.sh build/bin/q-prism tests/fixtures [runs, default 300]
source "$(dirname "$0")/../integration/lib.sh"
runs=${3:-300}
copy_app
mkdir -p "$APP_RESOURCES/web"
echo '<!doctype html><meta charset="utf-8"><title>no trainer</title>' >"$APP_RESOURCES/web/index.html"
cd "$TEST_ROOT"
stuck=0
for i in $(seq "$runs"); do
  run_app 20 --selftest out.png
  if [ "$RUN_STATUS" -ne 1 ] || [ "$(wc -l <run.out)" -ne 1 ] || ! grep -q '^FAIL start: ' run.out; then
    stuck=$((stuck + 1))
    echo "run $i: status $RUN_STATUS, out: $(cat run.out) err: $(tail -n 2 run.err)"
  fi
done
[ "$stuck" -eq 0 ] || fail "$stuck of $runs runs did not end with their line"
pass "$runs runs, each ended with its line and status 1"
