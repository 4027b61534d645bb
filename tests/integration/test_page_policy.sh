#!/usr/bin/env bash
# The shipped page's content policy: a script in the page can reach no server, load no script from
# elsewhere and run no inline script, while the trainer itself still passes the self-test.
source "$(dirname "$0")/lib.sh"
shipped=$(dirname "$QPRISM")/../share/q-prism/web
[ -f "$shipped/index.html" ] || fail "no shipped web folder at $shipped"
copy_app
mkdir -p "$APP_RESOURCES"
cp -r "$shipped" "$APP_RESOURCES/web"
cd "$TEST_ROOT"

# A server on this machine that writes one line per request it gets, whatever the path.
cat >server.py <<'PY'
import http.server, socketserver, sys
class Counting(http.server.BaseHTTPRequestHandler):
    def answer(self):
        with open("requests.log", "a") as log: log.write(self.command + " " + self.path + "\n")
        self.send_response(200); self.send_header("Content-Length", "0"); self.end_headers()
    do_GET = do_POST = answer
    def log_message(self, *args): pass
with socketserver.TCPServer(("127.0.0.1", 0), Counting) as server:
    open("port", "w").write(str(server.server_address[1]))
    server.timeout = 0.5
    for _ in range(240): server.handle_request()
PY
: >requests.log
python3 server.py & server=$!
trap 'kill $server 2>/dev/null; cleanup' EXIT
for _ in $(seq 50); do [ -s port ] && break; sleep 0.1; done
port=$(cat port)
# The server answers: the probe below would be heard.
python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/check')"
grep -q '^GET /check$' requests.log || fail "the counting server does not answer"
: >requests.log

{ echo "const PROBE_PORT = $port;"; cat "$FIXTURES/policy_probe.js"; } >"$APP_RESOURCES/web/policy_probe.js"
sed -i 's#</body>#<script src="policy_probe.js"></script></body>#' "$APP_RESOURCES/web/index.html"
grep -q 'policy_probe.js' "$APP_RESOURCES/web/index.html" || fail "could not add the probe to the page"

run_app 90 --selftest out.png
grep -q '^PASS ' run.out || fail "the trainer with its policy does not pass: $(cat run.out run.err)"
sleep 1
[ ! -s requests.log ] || fail "the page reached a server: $(cat requests.log)"
pass "the page's scripts reach no server (fetch, image, WebSocket, script, style, beacon, frame, form, inline script)"
