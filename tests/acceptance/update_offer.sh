#!/usr/bin/env bash
# Acceptance of the update checker with the real program, network stack and dialogs: a test build
# whose site is a local HTTPS server (its own certificate handed in through the test-only build
# option) offers a newer version once at launch, "Get It" opens the download address, a second
# launch stays silent, "Check for Updates…" offers it again, and with the server down the asked
# check says it could not reach the site.
#
# usage: tests/acceptance/update_offer.sh [build folder]   (default: build-acceptance-updates)
# Configures and builds q-prism there (QPRISM_SITE_HOST=127.0.0.1:<port>, QPRISM_TEST_CA_FILE);
# screenshots of the dialogs are kept in <build folder>/screens.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
build=$(realpath -m "${1:-$source_dir/build-acceptance-updates}")
tls="$build/test-site"
mkdir -p "$tls"

# The port and the certificate are compiled in, so both are kept with the build and reused.
port=$(cat "$tls/port" 2>/dev/null || true)
if [ -z "$port" ] || ! python3 -c "import socket,sys; socket.socket().bind(('127.0.0.1', int(sys.argv[1])))" "$port" 2>/dev/null; then
  port=$(python3 -c "import socket; s=socket.socket(); s.bind(('127.0.0.1', 0)); print(s.getsockname()[1])")
  echo "$port" >"$tls/port"
fi
if [ ! -f "$tls/site.pem" ]; then
  openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout "$tls/site.key" \
    -out "$tls/site.pem" -days 30 -subj "/CN=Q-Prism acceptance site" \
    -addext "subjectAltName=IP:127.0.0.1,DNS:localhost" >/dev/null 2>&1
fi
cmake -S "$source_dir" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQPRISM_BUILD_TESTS=OFF \
  -DQPRISM_SITE_HOST="127.0.0.1:$port" -DQPRISM_TEST_CA_FILE="$tls/site.pem" >/dev/null
cmake --build "$build" --target q-prism -j2 >/dev/null

source "$source_dir/tests/integration/lib.sh" "$build/bin/q-prism" "$source_dir/tests/fixtures"
for tool in xdotool import dbus-run-session gdbus; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/setup.sh)"
done
copy_app
make_web_folder "$APP_RESOURCES" pass.html
register_handoff_handler x-scheme-handler/https
screens="$build/screens"
rm -rf "$screens" && mkdir -p "$screens"
download="https://127.0.0.1:$port/download/q-prism-99.0"
printf '{"version":"99.0","url":"%s"}' "$download" >"$TEST_ROOT/feed.json"
settings="$XDG_CONFIG_HOME/com.example.QPrism/settings.ini"
cd "$TEST_ROOT"

cat >scenario.sh <<SCENARIO
set -u
server() {
  python3 "$here/update_server.py" $port "$tls/site.pem" "$tls/site.key" feed.json requests.log 2>server.err &
  server_pid=\$!
  for _ in \$(seq 50); do python3 -c "import socket; socket.create_connection(('127.0.0.1', $port))" 2>/dev/null && return; sleep 0.1; done
}
# The dialogs: visible, unnamed, smaller than the main window (the root window is unnamed too).
dialogs() {
  n=0
  for w in \$(xdotool search --onlyvisible --name '' 2>/dev/null); do
    [ -z "\$(xdotool getwindowname \$w)" ] || continue
    size=\$(xdotool getwindowgeometry \$w | awk '/Geometry/ {print \$2}')
    width=\${size%x*} height=\${size#*x}
    [ "\$width" -gt 100 ] && [ "\$width" -lt 1100 ] && [ "\$height" -gt 40 ] && n=\$((n + 1))
  done
  echo \$n
}
# Waits up to \$1 tenths of a second for a dialog.
await_dialog() { for _ in \$(seq \$1); do [ "\$(dialogs)" -ge 1 ] && return 0; sleep 0.1; done; return 1; }
# Answers the dialog with the key \$1 (Return is its default button).
answer() {
  for w in \$(xdotool search --onlyvisible --name '' 2>/dev/null); do
    [ -z "\$(xdotool getwindowname \$w)" ] || continue
    size=\$(xdotool getwindowgeometry \$w | awk '/Geometry/ {print \$2}')
    [ "\${size%x*}" -gt 100 ] && [ "\${size%x*}" -lt 1100 ] && xdotool windowfocus --sync \$w 2>/dev/null
  done
  sleep 0.3; xdotool key "\$1"; sleep 0.7
}
check_now() {
  gdbus call --session --dest com.example.QPrism --object-path /com/example/QPrism \
    --method org.gtk.Actions.Activate check-now '[]' '{}' >/dev/null
}
launch() {
  "$APP" >>app.out 2>>app.err &
  app=\$!
  xdotool search --sync --onlyvisible --name '^Q-Prism\$' >/dev/null
}
quit() { kill \$app; wait \$app 2>/dev/null; }

server
launch
if await_dialog 150; then echo "launch1=dialog"; else echo "launch1=none"; fi
# A window found mapped may not be painted yet; the picture is for people to look at.
sleep 1
import -window root "$screens/1-offer-at-launch.png"
answer Return
echo "after-get-it=\$(dialogs)"
check_now
if await_dialog 150; then echo "asked=dialog"; else echo "asked=none"; fi
sleep 1
import -window root "$screens/2-offer-asked.png"
answer Escape
echo "after-escape=\$(dialogs)"
quit

launch
sleep 4
echo "launch2=\$(dialogs)"
kill \$server_pid; wait \$server_pid 2>/dev/null
check_now
if await_dialog 150; then echo "down=dialog"; else echo "down=none"; fi
import -window root "$screens/3-unreachable.png"
answer Return
echo "after-ok=\$(dialogs)"
quit
exit 0
SCENARIO

run_scenario 180 || fail "scenario: $? $(cat scenario.out scenario.err)"
cat scenario.out

grep -qx 'launch1=dialog' scenario.out || fail "no offer at launch; requests: $(cat requests.log 2>/dev/null) $(cat app.err)"
wait_for_line "$HANDOFF_LOG" 5 "$download" || fail "Get It did not open the download address: $(cat "$HANDOFF_LOG")"
grep -qx 'updateOffered=99.0' "$settings" || fail "offer not recorded: $(cat "$settings" 2>/dev/null)"
pass "a newer version is offered at launch; Get It opens $download; the offer is recorded"

grep -qx 'asked=dialog' scenario.out || fail "Check for Updates… showed no dialog"
[ "$(grep -cxF "$download" "$HANDOFF_LOG")" -eq 1 ] || fail "dismissing the offer opened something: $(cat "$HANDOFF_LOG")"
pass "Check for Updates… offers it again; dismissing it opens nothing"

grep -qx 'after-get-it=0' scenario.out && grep -qx 'after-escape=0' scenario.out ||
  fail "a dialog stayed open: $(cat scenario.out)"
[ "$(grep -c '^/updates/q-prism.json$' requests.log)" -eq 3 ] || fail "feed requests: $(cat requests.log)"
grep -qx 'launch2=0' scenario.out || fail "the second launch showed a dialog: $(cat scenario.out)"
pass "the second launch checks the feed and stays silent"

grep -qx 'down=dialog' scenario.out && grep -qx 'after-ok=0' scenario.out ||
  fail "with the server down, Check for Updates… showed no dialog: $(cat scenario.out)"
pass "with the server down, Check for Updates… shows a dialog (see $screens/3-unreachable.png)"
