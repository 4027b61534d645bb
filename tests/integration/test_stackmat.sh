#!/usr/bin/env bash
# A Stackmat through the sound input, in the real window: a private PulseAudio with a null sink whose
# monitor is the default source, a generated mat signal played into it. The switch is turned on from
# the keyboard (a real press); the page then shows the mat's states and records exactly the time the
# signal carried, once. The page's text is read back with select-all and copy.
source "$(dirname "$0")/lib.sh"
for tool in xdotool xclip pulseaudio pactl paplay node; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/setup.sh)"
done
gst=$(find /usr/lib -name libgstpulseaudio.so 2>/dev/null | head -1)
[ -n "$gst" ] || fail "GStreamer's pulse plugin is not installed (gstreamer1.0-pulseaudio, scripts/setup.sh)"
cd "$TEST_ROOT"

# A generation 4 mat: at rest, a solve of 3.217 s from about 2 s to 5.2 s in, stopped (the packets go
# on) until 7.4 s, then a reset and at rest until 11 s.
node --input-type=module -e "
  import { writeFileSync } from 'node:fs';
  import { solvePackets, stackmatSamples, wavBytes } from '$INTEGRATION_DIR/../web/stackmat-signal.mjs';
  const rate = 48000;
  const samples = stackmatSamples([...solvePackets(3217, { digits: 6, rest: 10, after: 20, reset: true }), ...Array(30).fill({ status: 'I', ms: 0 })], { sampleRate: rate, polarity: -1 });
  writeFileSync('solve.wav', wavBytes(samples, rate));
" || fail "the signal could not be made"

cat >scenario.sh <<SCENARIO
set -u
pulseaudio -n --daemonize=no --exit-idle-time=-1 --disable-shm=yes -L module-native-protocol-unix \
  -L "module-null-sink sink_name=mat rate=48000 channels=1" >pulse.log 2>&1 &
pulse=\$!
for _ in \$(seq 50); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
# The engine lists no monitor of a sink as a sound input: a source of its own reads the sink's monitor.
pactl load-module module-remap-source master=mat.monitor source_name=matin channels=1 >/dev/null
pactl set-default-source matin
"$APP" >app.out 2>app.err &
app=\$!
win=\$(xdotool search --sync --onlyvisible --name '^Q-Prism\$' | head -1)
width=\$(xdotool getwindowgeometry "\$win" | sed -n 's/.*Geometry: \([0-9]*\)x.*/\1/p')
# The page's text, one line per element, from select-all and copy.
text() {
  xdotool key ctrl+a ctrl+c
  sleep 0.4
  xclip -o -selection clipboard 2>/dev/null
}
# The page may still be loading. Then a click on the "Your cube" heading clears what select-all
# selected, the Practice button at the head's right end opens the drawer, and its second item,
# "Timer and sessions", opens the timer.
for _ in \$(seq 30); do
  text | grep -q 'Your cube' && break
  sleep 0.5
done
xdotool mousemove \$((width - 300)) 101 click 1
sleep 0.3
xdotool mousemove \$((width - 58)) 51 click 1
sleep 1
xdotool mousemove \$((width - 200)) 280 click 1
sleep 1.5
# The switch's label, last on the timer head's second row (after Phases, On-screen cube, Sound): a real click.
xdotool mousemove 410 96 click 1
sleep 2
text | grep '^Stackmat: ' >silent.txt
paplay --device=mat solve.wav &
play=\$!
sleep 3.5
text | grep '^Stackmat: ' >running.txt
sleep 2.5
text | grep '^Stackmat: ' >stopped.txt
sleep 3
text >after.txt
wait \$play
kill \$app
wait \$app
kill \$pulse
SCENARIO

run_scenario 120 || true
grep -q 'Stackmat: no signal' silent.txt || fail "silence: $(cat silent.txt 2>/dev/null) $(tail -3 app.err 2>/dev/null)"
grep -q 'Stackmat: connected, running' running.txt || fail "mid-solve: $(cat running.txt 2>/dev/null)"
grep -q 'Stackmat: connected, stopped at 3\.217' stopped.txt || fail "stopped: $(cat stopped.txt 2>/dev/null)"
grep -q '^Stackmat: connected, at rest' after.txt || fail "after the reset: $(grep Stackmat after.txt)"
grep -q '^Solve 1: 3\.21\.' after.txt || fail "the solve's message: $(grep -i solve after.txt | head -3)"
grep -qx 'Session 1 · 3×3 · 1 solve' after.txt && grep -qix '1 time' after.txt ||
  fail "times: $(grep -i -e 'time' -e 'solve' after.txt | head -5)"
pass "a Stackmat signal starts, runs and stops the timer in the window and its 3.217 s is recorded once"
