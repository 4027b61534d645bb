#!/usr/bin/env bash
# Builds the Debian package and checks it on a fresh Debian 12 system: debootstraps a minimal
# bookworm into a folder, installs the package there with apt (which must resolve every
# dependency), runs the self-test from /usr/bin under Xvfb, and removes the package again.
# Needs root and the network; takes several minutes, so CI does not run it.
#   usage: scripts/check-package.sh [work folder]   (default: build-package-check)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(realpath -m "${1:-$root/build-package-check}")
system="$work/bookworm"
[ "$(id -u)" -eq 0 ] || { echo "check-package.sh needs root (debootstrap, chroot)" >&2; exit 2; }
command -v debootstrap >/dev/null || DEBIAN_FRONTEND=noninteractive apt-get install -y -qq debootstrap

cmake -S "$root" -B "$work/build" -DCMAKE_BUILD_TYPE=Release -DQPRISM_BUILD_TESTS=OFF >/dev/null
cmake --build "$work/build" -j"$(nproc)" --target package >/dev/null
deb=$(ls "$work"/build/q-prism_*_amd64.deb)

[ -x "$system/usr/bin/apt-get" ] || debootstrap --variant=minbase bookworm "$system" http://deb.debian.org/debian >/dev/null

mounts=()
cleanup() { for ((i=${#mounts[@]}-1; i>=0; i--)); do umount "${mounts[i]}" 2>/dev/null || true; done; }
trap cleanup EXIT
# The root must be a mount point of its own, or WebKit's sandbox (bubblewrap) cannot start in it.
mount --bind "$system" "$system" && mounts+=("$system")
mount -t proc proc "$system/proc" && mounts+=("$system/proc")
mount --bind /dev "$system/dev" && mounts+=("$system/dev")
mount --bind /sys "$system/sys" && mounts+=("$system/sys")
cp /etc/resolv.conf "$system/etc/resolv.conf"
cp "$deb" "$system/tmp/q-prism.deb"

chroot "$system" bash -euo pipefail <<'INSIDE'
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq /tmp/q-prism.deb xvfb xauth >/dev/null
rm -rf /tmp/run && mkdir -p /tmp/run && cd /tmp/run
export HOME=/tmp/run/home GTK_A11Y=none
line=$(timeout 120 xvfb-run -a /usr/bin/q-prism --selftest /tmp/run/out.png 2>/dev/null)
case "$line" in PASS\ *) echo "ok: the installed q-prism passes its self-test" ;; *) echo "FAILED: $line"; exit 1 ;; esac
for f in /usr/share/q-prism/web/index.html "/usr/share/q-prism/Docs/Q-Prism Manual.html" \
         "/usr/share/q-prism/Docs/Q-Prism AI Guide.md" /usr/share/applications/com.example.QPrism.desktop \
         /usr/share/icons/hicolor/scalable/apps/com.example.QPrism.svg /usr/share/metainfo/com.example.QPrism.metainfo.xml; do
  [ -e "$f" ] || { echo "FAILED: $f not installed"; exit 1; }
done
echo "ok: web content, documents, desktop entry, icon and metadata are installed"
dpkg -r q-prism >/dev/null
left=$(dpkg -L q-prism 2>/dev/null | grep -v '^/\.$' | while read -r f; do [ -f "$f" ] && echo "$f"; done || true)
[ -z "$left" ] && [ ! -e /usr/bin/q-prism ] && [ ! -e /usr/bin/q-prism-window ] && [ ! -e /usr/share/q-prism ] || { echo "FAILED: left behind: $left"; exit 1; }
echo "ok: dpkg -r removes it cleanly"
INSIDE
