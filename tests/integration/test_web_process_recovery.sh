#!/usr/bin/env bash
# The interactive window when the page's content process is killed: the page loads again by
# itself once and is told so (its notice hook is called once); a second end soon after shows a
# message instead, whose "Reload" loads it again without a word in the page.
# Every load of the probe page asks a local server once, which writes one line in the log, and so
# does every notice the page is given.
source "$(dirname "$0")/lib.sh"
copy_app
mkdir -p "$APP_RESOURCES"
make_web_folder "$APP_RESOURCES" reload_probe.html
register_handoff_handler x-scheme-handler/https
cd "$TEST_ROOT"
LOAD_LOG="$TEST_ROOT/loads.log"
: >"$LOAD_LOG"
cat >server.py <<'PY'
import http.server, socketserver, sys, urllib.parse
class Counting(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        path, _, query = self.path.partition("?")
        line = path + " " + urllib.parse.unquote(query) if path == "/notice" else path
        with open(sys.argv[1], "a") as log: log.write(line + "\n")
        self.send_response(204); self.end_headers()
    def log_message(self, *args): pass
with socketserver.TCPServer(("127.0.0.1", 0), Counting) as server:
    open("port", "w").write(str(server.server_address[1]))
    server.timeout = 0.5
    for _ in range(400): server.handle_request()
PY
python3 server.py "$LOAD_LOG" & server=$!
trap 'kill $server 2>/dev/null; cleanup' EXIT
for _ in $(seq 50); do [ -s port ] && break; sleep 0.1; done
sed -i "s/PROBE_PORT/$(cat port)/" "$APP_RESOURCES/web/index.html"

cat >"$TEST_ROOT/scenario.sh" <<'SH'
set -u
loads() { grep -cx /page-loaded "$LOAD_LOG"; }
wait_loads() {
  for _ in $(seq $(($2 * 10))); do
    [ "$(loads)" -ge "$1" ] && return 0
    sleep 0.1
  done
  return 1
}
descendants() {
  local child
  for child in $(ps -o pid= --ppid "$1"); do
    echo "$child"
    descendants "$child"
  done
}
# WebKit starts its web processes inside bwrap, a few levels below the app.
kill_web_process() {
  local pid victims=""
  for pid in $(descendants "$app"); do
    [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = WebKitWebProces ] && victims="$victims $pid"
  done
  [ -n "$victims" ] || { echo "no web process under the app"; return 1; }
  kill -9 $victims
}
# WebKit's helpers end on their own once the app is gone; wait for them so none still writes
# into the test's folder while it is removed.
stop() {
  local helpers pid
  helpers=$(descendants "$app")
  kill "$app" 2>/dev/null
  wait "$app" 2>/dev/null || true
  for _ in $(seq 100); do
    for pid in $helpers; do kill -0 "$pid" 2>/dev/null && break; pid=""; done
    [ -z "${pid:-}" ] && return 0
    sleep 0.1
  done
}

"$APP" & app=$!
wait_loads 1 60 || { echo "first load: $(loads) line(s)"; stop; exit 1; }
kill_web_process || { stop; exit 1; }
wait_loads 2 30 || { echo "after the first end: $(loads) line(s)"; stop; exit 1; }
echo "reloaded"
# The notice comes once the reload has finished; the next end must not cut it off.
for _ in $(seq 100); do grep -q '^/notice' "$LOAD_LOG" && break; sleep 0.1; done

main=$(xdotool search --onlyvisible --name '^Q-Prism$' | head -n1)
kill_web_process || { stop; exit 1; }
dialog=""
for _ in $(seq 100); do
  dialog=$(xdotool search --onlyvisible --pid "$app" 2>/dev/null | grep -vx "$main" | head -n1)
  [ -n "$dialog" ] && break
  sleep 0.1
done
[ -n "$dialog" ] || { echo "no message after the second end"; stop; exit 1; }
sleep 2
echo "after the second end: $(loads) line(s)"
xdotool windowfocus --sync "$dialog" key Return
wait_loads 3 30 || { echo "after Reload: $(loads) line(s)"; stop; exit 1; }
echo "reload chosen"
kill -0 "$app" || { echo "the app is gone"; exit 1; }
stop
SH

set +e
timeout -k 5 150 xvfb-run -a env APP="$APP" LOAD_LOG="$LOAD_LOG" bash "$TEST_ROOT/scenario.sh" >"$TEST_ROOT/scenario.out" 2>"$TEST_ROOT/scenario.err"
status=$?
set -e
report="$(cat scenario.out) / loads: $(cat "$LOAD_LOG") / hand-offs: $(cat "$HANDOFF_LOG") / $(tail -n 5 scenario.err)"
[ "$status" -eq 0 ] || fail "scenario (status $status): $report"
NOTICE="/notice The trainer stopped unexpectedly and was reopened."
grep -vxF -e /page-loaded -e "$NOTICE" "$LOAD_LOG" && fail "unexpected requests: $report"
[ ! -s "$HANDOFF_LOG" ] || fail "unexpected hand-offs: $report"

grep -qx reloaded scenario.out || fail "$report"
pass "the page loads again after its content process is killed"
[ "$(grep -cxF "$NOTICE" "$LOAD_LOG")" -eq 1 ] || fail "the page was not told once: $report"
pass "the reloaded page is told once that its process stopped"
grep -qx "after the second end: 2 line(s)" scenario.out || fail "a second end soon after reloaded by itself: $report"
pass "a second end soon after shows a message instead of reloading"
grep -qx "reload chosen" scenario.out || fail "$report"
pass "the message's Reload loads the page again"
