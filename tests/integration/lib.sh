# Shared helpers for the integration tests; source it. Each test gets a throwaway folder with a
# private HOME and XDG folders, so nothing touches the user's settings or opens real programs.
set -euo pipefail

QPRISM=${1:?path of the q-prism binary}
FIXTURES=${2:?fixtures folder}
# This folder, for scenario scripts that run elsewhere and source its helpers.
INTEGRATION_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

TEST_ROOT=$(mktemp -d "${TMPDIR:-/tmp}/qprism-test.XXXXXX")
# WebKit's helpers may still be writing caches for a moment after the app ends; cleaning up must
# neither fail the test nor hide its status.
cleanup() {
  local status=$?
  for _ in 1 2 3 4 5; do rm -rf "$TEST_ROOT" 2>/dev/null && break; sleep 1; done
  return $status
}
trap cleanup EXIT
export HOME="$TEST_ROOT/home"
export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share" XDG_CACHE_HOME="$HOME/.cache"
export XDG_RUNTIME_DIR="$TEST_ROOT/runtime"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME/applications" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
# GTK's accessibility layer otherwise looks for a session bus and writes about it on stderr.
export GTK_A11Y=none
unset DBUS_SESSION_BUS_ADDRESS
# Hand-offs are recorded here, one line per address or path.
export HANDOFF_LOG="$TEST_ROOT/handoffs.log"
: >"$HANDOFF_LOG"

fail() { echo "FAILED: $*" >&2; exit 1; }
pass() { echo "ok: $*"; }

# Registers a stand-in default application for the given MIME types (and x-scheme-handler/*)
# that appends what it was asked to open to $HANDOFF_LOG.
register_handoff_handler() {
  local recorder="$TEST_ROOT/record-handoff"
  cat >"$recorder" <<SCRIPT
#!/bin/sh
for a in "\$@"; do printf '%s\n' "\$a" >>"$HANDOFF_LOG"; done
SCRIPT
  chmod +x "$recorder"
  cat >"$XDG_DATA_HOME/applications/qprism-test-recorder.desktop" <<DESKTOP
[Desktop Entry]
Type=Application
Name=Recorder
Exec=$recorder %u
MimeType=$(IFS=';'; echo "$*");
NoDisplay=true
DESKTOP
  {
    echo "[Default Applications]"
    for type in "$@"; do echo "$type=qprism-test-recorder.desktop"; done
  } >"$XDG_CONFIG_HOME/mimeapps.list"
}

# Waits up to $2 seconds for $1 to hold a line equal to $3.
wait_for_line() {
  local file=$1 seconds=$2 line=$3
  for _ in $(seq $((seconds * 10))); do
    grep -qxF -- "$line" "$file" 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}

# A web folder made of the named fixture page, as index.html, under $1/web.
make_web_folder() {
  local dir=$1 page=$2
  mkdir -p "$dir/web"
  cp "$FIXTURES/$page" "$dir/web/index.html"
}

# Copies the program (the launcher and the window program beside it) alone into $TEST_ROOT/app/bin, so that its resources folder is
# $TEST_ROOT/app/share/q-prism (absent until a test makes it) and fixture pages are not shadowed
# by the build's own web content. Sets APP.
APP=$QPRISM
copy_app() {
  mkdir -p "$TEST_ROOT/app/bin"
  cp "$QPRISM" "$TEST_ROOT/app/bin/q-prism"
  cp "$(dirname "$QPRISM")/q-prism-window" "$TEST_ROOT/app/bin/q-prism-window"
  APP="$TEST_ROOT/app/bin/q-prism"
  APP_RESOURCES="$TEST_ROOT/app/share/q-prism"
}

# Runs ./scenario.sh (its arguments: $2…) under a fresh Xvfb with a screen big enough for the
# desktop's dialogs and a private session bus, bounded by $1 seconds; stdout and stderr into
# scenario.out and scenario.err. Returns the scenario's status.
run_scenario() {
  local bound=$1; shift
  timeout -k 5 "$bound" xvfb-run -a -s "-screen 0 1280x1024x24" dbus-run-session -- bash scenario.sh "$@" >scenario.out 2>scenario.err
}

# Runs q-prism ($APP) under a fresh Xvfb with a time bound; stdout/stderr/status into $TEST_ROOT/run.*.
run_app() {
  local bound=$1; shift
  set +e
  timeout -k 5 "$bound" xvfb-run -a "$APP" "$@" >"$TEST_ROOT/run.out" 2>"$TEST_ROOT/run.err"
  RUN_STATUS=$?
  set -e
}
