#!/usr/bin/env bash
# Under Xvfb (an X server without direct rendering) the window starts with GTK's GL and WebKit's
# DMA-BUF renderer off, as the process's own environment shows, and nothing warns about it; a
# renderer the user chose keeps GL on and nothing of theirs is overwritten.
source "$(dirname "$0")/lib.sh"
cd "$TEST_ROOT"

cat >scenario.sh <<'SH'
set -u
"$APP" >app.out 2>app.err & app=$!
xdotool search --sync --onlyvisible --name '^Q-Prism$' >/dev/null
sleep 2
# setenv inside the program leaves /proc/<pid>/environ as it was started; the engine's processes
# start with the program's environment as it is by then.
descendants() {
  local child
  for child in $(ps -o pid= --ppid "$1"); do echo "$child"; descendants "$child"; done
}
engine=""
for pid in $(descendants "$app"); do
  [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = WebKitWebProces ] && engine=$pid
done
tr '\0' '\n' <"/proc/${engine:-$app}/environ" | grep -E '^(GSK_RENDERER|GDK_DEBUG|WEBKIT_DISABLE_DMABUF_RENDERER)=' | sort
kill "$app"; wait "$app" 2>/dev/null
cat app.err >&2
exit 0
SH

check() {
  local label=$1 expected=$2; shift 2
  set +e
  timeout -k 5 60 xvfb-run -a env "$@" APP="$APP" bash scenario.sh >scenario.out 2>scenario.err
  set -e
  [ "$(cat scenario.out)" = "$expected" ] || fail "$label: $(tr '\n' ' ' <scenario.out) / $(tail -n 3 scenario.err)"
  ! grep -i "hardware acceleration\|failed to initialize GL" scenario.err || fail "$label: a warning on start"
  pass "$label"
}
check "no direct rendering: GL off in GTK and WebKit, no warning" \
  $'GDK_DEBUG=gl-disable\nGSK_RENDERER=cairo\nWEBKIT_DISABLE_DMABUF_RENDERER=1' -u GSK_RENDERER -u GDK_DEBUG -u WEBKIT_DISABLE_DMABUF_RENDERER
check "a renderer of the user's own keeps GL on" \
  'GSK_RENDERER=gl' -u GDK_DEBUG -u WEBKIT_DISABLE_DMABUF_RENDERER GSK_RENDERER=gl
check "the user's own flags stay, gl-disable joins them" \
  $'GDK_DEBUG=misc,gl-disable\nGSK_RENDERER=cairo\nWEBKIT_DISABLE_DMABUF_RENDERER=1' -u GSK_RENDERER -u WEBKIT_DISABLE_DMABUF_RENDERER GDK_DEBUG=misc
