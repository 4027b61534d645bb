#!/usr/bin/env bash
# Installs whatever Q-Prism needs that this Debian 12 machine lacks. Safe to run again.
set -euo pipefail

packages=(
  # build
  build-essential cmake pkg-config
  libgtk-4-dev libwebkitgtk-6.0-dev libsoup-3.0-dev nlohmann-json3-dev libpng-dev
  # run: HTTPS for the update check
  glib-networking
  # tests: unit, headless integration, metadata validation, fuzzing and the sanitizer build
  googletest libgtest-dev xvfb xauth dbus-daemon openssl python3 nodejs
  x11-utils xdotool imagemagick strace
  # tests: a small window manager, for the window driven with one and without
  openbox
  desktop-file-utils appstream clang libclang-rt-14-dev
  # tests: the portable core with clang and LLVM's standard library (GoogleTest from the googletest
  # sources above, built against it)
  libc++-dev libc++abi-dev
  # tests: the clipboard read-back and a stand-in file manager on the session bus
  xclip python3-dbus python3-gi
  # tests: the Stackmat through the sound input in the real window (a private sound server with a
  # null sink; the engine's capture reaches it through GStreamer's pulse plugin)
  pulseaudio pulseaudio-utils gstreamer1.0-pulseaudio
  # tests: the Bluetooth bridge against a mock BlueZ on a private system bus
  python3-dbusmock libglib2.0-bin
  # tests: the page in a second browser engine (driven by playwright-core from npm)
  chromium npm
  # packaging
  dpkg-dev file
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# node may come from elsewhere than Debian's package; any node 18+ will do.
if command -v node >/dev/null 2>&1; then
  missing=("${missing[@]/nodejs}")
fi
if command -v npm >/dev/null 2>&1; then
  missing=("${missing[@]/npm}")
fi
missing=($(printf '%s\n' "${missing[@]}" | grep -v '^$' || true))

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Test tools from the npm registry, at the versions package-lock.json pins. Nothing from npm ships.
root=$(cd "$(dirname "$0")/.." && pwd)
if ! (cd "$root" && npm ls --depth=0 >/dev/null 2>&1); then
  (cd "$root" && npm ci --no-audit --no-fund)
fi
