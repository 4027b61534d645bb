#!/usr/bin/env bash
# Builds q-prism and the reference programs if needed, then measures them alternately under one Xvfb.
# Usage: bench/run.sh [-n ROUNDS] [--modes start,selftest,tour,playback] [--long MINUTES] [--web FOLDER] [--keep]
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build=${BENCH_BUILD:-$root/build-bench}
rounds=7
modes=start,selftest,tour,playback
long=
web=
keep=

while [ $# -gt 0 ]; do
    case $1 in
        -n|--rounds) rounds=$2; shift 2 ;;
        --modes) modes=$2; shift 2 ;;
        --long) long=$2; shift 2 ;;
        --web) web=$(cd "$2" && pwd); shift 2 ;;
        --keep) keep=1; shift ;;
        -h|--help) sed -n '2,3p' "$0"; exit 0 ;;
        *) echo "unknown option: $1" >&2; exit 2 ;;
    esac
done

# Builds go to stderr so that stdout is the report alone.
{
    if [ ! -f "$build/CMakeCache.txt" ]; then
        cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
    fi
    # Always run: it is incremental, and it copies the current web content into the build tree.
    cmake --build "$build" --target q-prism qprism_resources -j2
    if [ ! -f "$build/floor/CMakeCache.txt" ]; then
        cmake -S "$here" -B "$build/floor" -DCMAKE_BUILD_TYPE=RelWithDebInfo
    fi
    cmake --build "$build/floor" -j2
} >&2

work=$(mktemp -d /tmp/q-prism-bench.XXXXXX)
xvfb_pid=
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    if [ -n "$keep" ]; then echo "kept: $work" >&2; else rm -rf "$work"; fi
}
trap cleanup EXIT

qprism=$build/bin/q-prism
page=$build/share/q-prism/web/index.html
if [ -n "$web" ]; then
    # q-prism finds its page beside its own executable, so another page needs another tree.
    mkdir -p "$work/app/bin" "$work/app/share/q-prism"
    cp "$qprism" "$(dirname "$qprism")/q-prism-window" "$work/app/bin/"
    ln -s "$web" "$work/app/share/q-prism/web"
    qprism=$work/app/bin/q-prism
    page=$web/index.html
fi

# One server for every run of both programs: the same display state, and no per-run start-up cost.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || { echo "Xvfb did not start; see $work/xvfb.log" >&2; keep=1; exit 1; }
display=:$(head -n1 "$work/display")

# The start's floor: a WebKitGTK window (the floor program, with q-prism's settings) showing only a
# picture of the page, the tour's first one as q-prism draws it on this display.
picture_page=
if [[ ",$modes," == *,start,* ]]; then
    mkdir -p "$work/picture/home"
    HOME=$work/picture/home XDG_CONFIG_HOME=$work/picture/home XDG_DATA_HOME=$work/picture/home \
        XDG_CACHE_HOME=$work/picture/home DISPLAY=$display "$qprism" --shots "$work/picture/shots" >&2
    cp "$work/picture/shots/01-paint.png" "$work/picture/page.png"
    printf '%s\n' '<!doctype html><html><head><meta charset="utf-8"><title>Q-Prism</title></head>' \
        '<body style="margin:0;background:#0b0c0f"><img src="page.png" alt=""></body></html>' >"$work/picture/index.html"
    picture_page=$work/picture/index.html
fi

echo "q-prism: $qprism"
echo "floor:   $build/floor/floor"
echo "plain:   $build/floor/plain"
echo "page:    $page"
echo "display: $display, rounds: $rounds, load now: $(cut -d' ' -f1-3 /proc/loadavg), cores: $(nproc)"
[ -n "$long" ] && modes=$modes,long
python3 "$here/measure.py" --qprism "$qprism" --floor "$build/floor/floor" --plain "$build/floor/plain" \
    --frames "$build/floor/frames" --page "$page" ${picture_page:+--picture-page "$picture_page"} --display "$display" --rounds "$rounds" --modes "$modes" \
    --long-minutes "${long:-60}" --series "$work/series" --workdir "$work" --json "$work/results.json"
[ -n "$keep" ] && echo "screenshot series of the first counted start: $work/series (PPM)"
[ -n "$keep" ] && echo "raw results: $work/results.json"
exit 0
