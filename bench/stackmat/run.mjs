// The Stackmat decoder's cost and how soon a stop is known, measured on signals
// the tests' generator makes, fed in the blocks the page gets from the sound
// input (1024 samples).
//
//   node bench/stackmat/run.mjs [--seconds 120] [--solves 40]
//
// Cost: processor time (this process's user + system, so a loaded machine does
// not count against it) per second of sound, for a mat's signal, silence and
// noise, at 44.1 and 48 kHz; the goal is under 2 % of one core while listening.
// Delay: for each solve, from the end of the packet that carries the stop to
// the end of the push() that reports it: the rest of its block (the sound not
// yet handed over when the packet ended) plus the processor time of that push;
// the goal is 100 ms. The page adds the engine's capture buffering before the
// block, which it does not control.
import { loadavg } from 'node:os';
import { createStackmatDecoder } from '../../web/devices/stackmat.js';
import { noiseSamples, solvePackets, stackmatSamples } from '../../tests/web/stackmat-signal.mjs';

const args = process.argv.slice(2);
const opt = (name, dflt) => {
  const i = args.indexOf(name);
  return i >= 0 ? Number(args[i + 1]) : dflt;
};
const SECONDS = opt('--seconds', 120);
const SOLVES = opt('--solves', 40);
const BLOCK = 1024;
const COST_GOAL = 0.02;
const DELAY_GOAL_MS = 100;

const cpuMs = () => {
  const u = process.cpuUsage();
  return (u.user + u.system) / 1000;
};

// Solves of varied lengths, one after another, until `seconds` of sound.
function matSignal(sampleRate, seconds) {
  const packets = [];
  let ms = 0;
  for (let k = 0; ms < seconds * 1000; k++) {
    const solve = solvePackets(4000 + ((k * 3779) % 9000), { digits: k % 2 ? 5 : 6, reset: true });
    packets.push(...solve);
    ms += solve.length * 112;
  }
  return stackmatSamples(packets, { sampleRate, noise: 0.005 });
}

function cost(samples, sampleRate) {
  const d = createStackmatDecoder({ sampleRate });
  const start = cpuMs();
  for (let i = 0; i < samples.length; i += BLOCK) d.push(samples.subarray(i, i + BLOCK));
  return (cpuMs() - start) / ((samples.length / sampleRate) * 1000);
}

// Each stop's delay: the generator places packet n at lead + n * period, so the
// stop packet's end is known; the decoder reports it in some block after it.
function delays(sampleRate) {
  const out = [];
  for (let k = 0; k < SOLVES; k++) {
    const ms = 2000 + ((k * 1237) % 7000);
    const packets = solvePackets(ms, { digits: 6 });
    const stopIndex = packets.findIndex((p) => p.ms === ms && p.status !== ' ');
    // Packets of varied phase against the blocks: a little silence first.
    const shift = Math.round(((k * 389) % BLOCK));
    const signal = stackmatSamples(packets, { sampleRate, noise: 0.005 });
    const samples = new Float32Array(shift + signal.length);
    samples.set(signal, shift);
    const lead = Math.round(0.2 * sampleRate);
    const perPacket = Math.round(0.112 * sampleRate);
    const packetEnd = shift + lead + stopIndex * perPacket + Math.round(100 * (sampleRate / 1200));
    const d = createStackmatDecoder({ sampleRate });
    for (let i = 0; i < samples.length; i += BLOCK) {
      const t0 = cpuMs();
      const events = d.push(samples.subarray(i, i + BLOCK));
      const spent = cpuMs() - t0;
      if (events.some((e) => e.type === 'stop')) {
        const blockEnd = Math.min(samples.length, i + BLOCK);
        out.push(((blockEnd - packetEnd) / sampleRate) * 1000 + spent);
        break;
      }
    }
  }
  return out.sort((a, b) => a - b);
}

const pct = (x) => `${(x * 100).toFixed(3)} %`;
const rows = [];
for (const rate of [44100, 48000]) {
  // A first pass warms the engine's compiler; the second is the one reported.
  const mat = matSignal(rate, SECONDS);
  cost(mat.subarray(0, rate * 10), rate);
  const c = { rate, mat: cost(mat, rate), silence: cost(new Float32Array(rate * SECONDS), rate), noise: cost(noiseSamples(SECONDS, { sampleRate: rate }), rate) };
  const dl = delays(rate);
  c.delayMedian = dl[Math.floor(dl.length / 2)];
  c.delayMax = dl[dl.length - 1];
  c.stops = dl.length;
  rows.push(c);
}

console.log(`Stackmat decoder, ${SECONDS} s of sound per case, blocks of ${BLOCK} samples; load average ${loadavg()[0].toFixed(2)}`);
for (const r of rows) {
  console.log(`${r.rate} Hz  cost: mat ${pct(r.mat)}, silence ${pct(r.silence)}, noise ${pct(r.noise)} of a core` +
    `  stop delay: median ${r.delayMedian.toFixed(1)} ms, worst ${r.delayMax.toFixed(1)} ms (${r.stops}/${SOLVES} stops)`);
}
const worstCost = Math.max(...rows.flatMap((r) => [r.mat, r.silence, r.noise]));
const worstDelay = Math.max(...rows.map((r) => r.delayMax));
const allStops = rows.every((r) => r.stops === SOLVES);
console.log(`goal: under 2 % of a core while listening: worst ${pct(worstCost)}: ${worstCost < COST_GOAL ? 'met' : 'MISSED'}`);
console.log(`goal: a stop known within ${DELAY_GOAL_MS} ms of its packet: worst ${worstDelay.toFixed(1)} ms: ${worstDelay < DELAY_GOAL_MS && allStops ? 'met' : 'MISSED'}`);
