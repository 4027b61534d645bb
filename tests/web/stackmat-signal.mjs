// Makes the sound a Stackmat timer sends, for the decoder's tests, the window's
// capture test and the benchmark: a mat's packets as a 1200 baud serial line,
// at a chosen sample rate and polarity, through an AC-coupled input, with noise,
// clipping and drop-outs on request.

// A packet's bytes: status letter, digits, checksum, line end. `digits` is 5
// for the generation 2 and 3 timers, 6 for the generation 4 and 5 ones.
export function packetBytes(status, ms, { digits = 6, badChecksum = false } = {}) {
  const m = Math.floor(ms / 60000) % 10;
  const s = Math.floor(ms / 1000) % 60;
  const frac = digits === 6 ? String(ms % 1000).padStart(3, '0') : String(Math.floor((ms % 1000) / 10)).padStart(2, '0');
  const text = `${m}${String(s).padStart(2, '0')}${frac}`;
  const d = [...text].map((c) => c.charCodeAt(0));
  const sum = 64 + [...text].reduce((a, c) => a + Number(c), 0);
  return [status.charCodeAt(0), ...d, badChecksum ? sum + 1 : sum, 10, 13];
}

// What a mat sends over one solve of `ms`, packet by packet, `period` apart:
// at rest, hands on, ready (the generation 3 says so; the 4 only says 'I'),
// running, stopped, and on request a reset at the end or in the middle.
export function solvePackets(ms, { digits = 6, period = 112, rest = 4, after = 6, reset = false, resetAt = null } = {}) {
  const gen4 = digits === 6;
  const out = [];
  const add = (status, t) => out.push({ status, ms: t });
  for (let k = 0; k < rest; k++) add('I', 0);
  for (let k = 0; k < 3; k++) add(gen4 ? 'I' : 'C', 0);
  for (let k = 0; k < 3; k++) add(gen4 ? 'I' : 'A', 0);
  for (let t = 0; t < ms; t += period) {
    if (resetAt != null && t >= resetAt) {
      for (let k = 0; k < after; k++) add('I', 0);
      return out;
    }
    add(' ', t);
  }
  // Stopped by both hands: the generation 3 says so, then 'S' once they leave.
  if (!gen4) for (let k = 0; k < 2; k++) add('C', ms);
  for (let k = 0; k < after; k++) add(gen4 ? 'I' : 'S', ms);
  if (reset) for (let k = 0; k < 4; k++) add('I', 0);
  return out;
}

// A small seeded generator, so a failing case can be run again as it was.
export function random(seed = 1) {
  let x = seed >>> 0 || 1;
  return () => {
    x ^= x << 13;
    x ^= x >>> 17;
    x ^= x << 5;
    return (x >>> 0) / 4294967296;
  };
}

function gauss(rnd) {
  return Math.sqrt(-2 * Math.log(rnd() || 1e-12)) * Math.cos(2 * Math.PI * rnd());
}

// The samples of `packets` as the sound card hands them over. Options:
//   sampleRate, baud (1200), polarity (1: idle low, -1: idle high),
//   amplitude, gain (more than 1 drives it into clipping at ±1), noise (its
//   standard deviation), seed, dropouts ([{ at: packet index, ms }] of silence
//   instead of the signal), badChecksum (a set of packet indices), digits,
//   period (ms from one packet's start to the next).
export function stackmatSamples(packets, opts = {}) {
  const { sampleRate = 48000, baud = 1200, polarity = 1, amplitude = 0.4, gain = 1, noise = 0, seed = 7, digits = 6, period = 112 } = opts;
  const bad = opts.badChecksum ?? new Set();
  const drop = new Map((opts.dropouts ?? []).map((d) => [d.at, d.ms]));
  const perPacket = Math.round((period / 1000) * sampleRate);
  const spb = sampleRate / baud;
  const lead = Math.round(0.2 * sampleRate);
  const extraDrop = [...drop.values()].reduce((a, v) => a + Math.round((v / 1000) * sampleRate), 0);
  const total = lead + packets.length * perPacket + extraDrop + lead;
  const level = new Float32Array(total); // 1 where the line is active (a space)
  const silent = new Uint8Array(total);
  let at = lead;
  packets.forEach((p, n) => {
    if (drop.has(n)) {
      const len = Math.round((drop.get(n) / 1000) * sampleRate);
      silent.fill(1, at, at + len);
      at += len;
    }
    const bytes = packetBytes(p.status, p.ms, { digits, badChecksum: bad.has(n) });
    const bits = bytes.flatMap((b) => [0, ...Array.from({ length: 8 }, (_, k) => (b >> k) & 1), 1]);
    bits.forEach((bit, k) => {
      const from = Math.round(at + k * spb);
      const to = Math.round(at + (k + 1) * spb);
      if (bit === 0) level.fill(1, from, to);
    });
    at += perPacket;
  });
  // A sound card's input is AC-coupled: a high-pass of about 20 Hz.
  const rc = 1 / (2 * Math.PI * 20);
  const a = rc / (rc + 1 / sampleRate);
  const rnd = random(seed);
  const out = new Float32Array(total);
  let y = 0;
  let prev = 0;
  for (let i = 0; i < total; i++) {
    const x = silent[i] ? 0 : polarity * amplitude * level[i];
    y = a * (y + x - prev);
    prev = x;
    let v = silent[i] ? 0 : y * gain;
    if (noise) v += noise * gauss(rnd);
    out[i] = Math.max(-1, Math.min(1, v));
  }
  return out;
}

// Noise alone, for an input with something on it that is no mat.
export function noiseSamples(seconds, { sampleRate = 48000, level = 0.3, clip = false, seed = 3 } = {}) {
  const rnd = random(seed);
  const out = new Float32Array(Math.round(seconds * sampleRate));
  for (let i = 0; i < out.length; i++) {
    const v = level * gauss(rnd);
    out[i] = clip ? (v > 0 ? 1 : -1) : Math.max(-1, Math.min(1, v));
  }
  return out;
}

// 16-bit mono PCM in a WAV file, for a sound server to play.
export function wavBytes(samples, sampleRate) {
  const data = Buffer.alloc(samples.length * 2);
  samples.forEach((v, i) => data.writeInt16LE(Math.round(Math.max(-1, Math.min(1, v)) * 32767), i * 2));
  const head = Buffer.alloc(44);
  head.write('RIFF', 0);
  head.writeUInt32LE(36 + data.length, 4);
  head.write('WAVEfmt ', 8);
  head.writeUInt32LE(16, 16);
  head.writeUInt16LE(1, 20);
  head.writeUInt16LE(1, 22);
  head.writeUInt32LE(sampleRate, 24);
  head.writeUInt32LE(sampleRate * 2, 28);
  head.writeUInt16LE(2, 32);
  head.writeUInt16LE(16, 34);
  head.write('data', 36);
  head.writeUInt32LE(data.length, 40);
  return Buffer.concat([head, data]);
}
