#!/usr/bin/env bash
# Installs what is missing, builds and runs Q-Prism. With no display, it runs the self-test
# headless under Xvfb instead and says where its picture is.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
app="${QPRISM_BUILD_DIR:-$root/build}/bin/q-prism"

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$app" "$@"
fi
picture="$root/out/selftest.png"
mkdir -p "$(dirname "$picture")"
echo "No display: running the self-test headless instead."
status=0
xvfb-run -a "$app" --selftest "$picture" || status=$?
echo "The page picture is at $picture"
exit $status
