// Reading a Stackmat competition timer from the sound input, with no DOM: the
// samples of one channel go in, what the mat does comes out. The timer sends
// what its display shows about nine times a second as a 1200 baud serial line
// (8 data bits, no parity, one stop bit, least significant bit first). Its
// packet is a status letter, the digits, a checksum (64 plus the sum of the
// digits) and a line end: five digits (m ss hh) on the generation 2 and 3
// timers, six (m ss hhh) on the generation 4 and 5 ones. Which level is the
// idle one depends on the cable and the sound card, so both are read at once.
//
// Status letters: 'I' at rest (the generation 4 also sends it once stopped),
// 'A' ready (both hands on long enough), ' ' running, 'S' stopped, 'L' / 'R'
// one hand on, 'C' both hands on (which is also how a solve is stopped).

export const BAUD = 1200;
const STATUS = 'IAS LRC';
// A packet every 110 to 150 ms; without one for this long the mat is gone.
const SIGNAL_MS = 600;
// A solve whose signal is gone this long is lost: a drop-out shorter than it
// only misses a few packets of a display that says the same thing again.
const LOST_MS = 1500;
// Below this the input is silence (about -34 dB of full scale).
const MIN_LEVEL = 0.02;

// One packet's bytes (9 or 10) as the mat's display reads, or null when they
// are not a packet: a wrong letter, a digit out of range, a bad checksum or no
// line end. `text` is the time as the timer shows it; `ms` the same in
// milliseconds (hundredths times ten on the five-digit timers).
export function parsePacket(bytes) {
  const n = bytes.length;
  if (n !== 9 && n !== 10) return null;
  const end = String.fromCharCode(bytes[n - 2], bytes[n - 1]);
  if (end !== '\n\r' && end !== '\r\n') return null;
  const status = String.fromCharCode(bytes[0]);
  if (!STATUS.includes(status)) return null;
  const digits = bytes.slice(1, n - 3).map((b) => b - 48);
  if (digits.some((d) => !(d >= 0 && d <= 9)) || digits[1] > 5) return null;
  if (bytes[n - 3] !== 64 + digits.reduce((a, d) => a + d, 0)) return null;
  const [m, s10, s1, ...frac] = digits;
  const fracMs = frac.length === 3 ? frac[0] * 100 + frac[1] * 10 + frac[2] : (frac[0] * 10 + frac[1]) * 10;
  const ms = ((m * 60 + s10 * 10 + s1) * 1000) + fracMs;
  // As the display has it: no leading zero before the seconds under a minute.
  const text = `${m ? `${m}:${s10}` : s10 || ''}${s1}.${frac.join('')}`;
  return { status, ms, text, thousandths: frac.length === 3 };
}

// The bits of a signal, read from its edges: a sound card's input is
// AC-coupled, so a level held for a while drifts back to zero and only the
// steps between bits keep their size. A rise by more than a share of the
// largest recent step is a 1, a fall a 0, and the bit holds in between.
function createSlicer(sampleRate) {
  const decay = Math.exp(-1 / (0.25 * sampleRate));
  let peak = 0;
  let bit = 0;
  let x1 = 0;
  let x2 = 0;
  return {
    next(x) {
      const d = x - x2;
      x2 = x1;
      x1 = x;
      const a = d < 0 ? -d : d;
      peak = a > peak ? a : peak * decay;
      const h = Math.max(MIN_LEVEL, 0.3 * peak);
      if (d > h) bit = 1;
      else if (d < -h) bit = 0;
      return bit;
    },
    get quiet() {
      return peak < MIN_LEVEL;
    },
  };
}

// A serial receiver over a stream of bits, one per sample. Calls onByte(value,
// sample) for each byte, with -1 for a byte whose stop bit is missing.
function createReceiver(samplesPerBit, onByte) {
  let waiting = true;
  let prev = 1;
  let startAt = 0;
  let k = 0; // the next bit to sample: 0 the start bit, 1..8 data, 9 stop
  let value = 0;
  return (bit, i) => {
    if (waiting) {
      if (prev === 1 && bit === 0) {
        waiting = false;
        startAt = i;
        k = 0;
        value = 0;
      }
      prev = bit;
      return;
    }
    prev = bit;
    if (i < startAt + (k + 0.5) * samplesPerBit) return;
    if (k === 0) {
      if (bit !== 0) waiting = true; // a glitch, not a start bit
    } else if (k <= 8) {
      value |= bit << (k - 1);
    } else {
      onByte(bit === 1 ? value : -1, i);
      waiting = true;
      prev = bit;
      return;
    }
    k++;
  };
}

// Follows the mat from its packets. feed(packet, at) and tick(at) (at in ms of
// the stream) return the events they cause:
//   { type: 'phase', phase, ms, text }   phase: 'idle' | 'hands' | 'ready' | 'running' | 'stopped'
//                                        (spoiled: true while a lost solve goes on)
//   { type: 'stop', ms, text }           once for each solve seen running and stopping
//   { type: 'cancel', why: 'reset' | 'lost' }  a solve that ends with nothing kept
export function createMatFollower() {
  let phase = 'unknown';
  let run = null; // { ms, at } of the newest running packet of the solve under way
  let lastAt = -Infinity;
  let shown = '';
  // A solve whose signal was lost: what the mat says of it is shown until a
  // reset, but never recorded.
  let spoiled = false;

  function become(next, p, out) {
    const key = `${next}|${p ? p.text : ''}`;
    phase = next;
    if (key !== shown) {
      shown = key;
      const e = { type: 'phase', phase: next, ms: p ? p.ms : 0, text: p ? p.text : '' };
      if (spoiled) e.spoiled = true;
      out.push(e);
    }
  }

  function feed(p, at) {
    const out = [];
    lastAt = at;
    if (spoiled && p.ms > 0) {
      become(p.status === ' ' ? 'running' : 'stopped', p, out);
      return out;
    }
    spoiled = false;
    if (p.status === ' ' || (run && (p.status === 'L' || p.status === 'R') && p.ms > 0)) {
      // A time that went back is a packet read wrong, not the mat.
      if (run && p.ms < run.ms) return out;
      run = { ms: p.ms, at };
      become('running', p, out);
      return out;
    }
    if (p.ms === 0) {
      if (run) {
        run = null;
        out.push({ type: 'cancel', why: 'reset' });
      }
      become(p.status === 'A' ? 'ready' : 'LRC'.includes(p.status) ? 'hands' : 'idle', p, out);
      return out;
    }
    if (run) {
      // The stopped time can be no earlier than the last running one, and no
      // later than the time gone by since it: anything else is misread.
      if (p.ms < run.ms || p.ms > run.ms + (at - run.at) + 250) return out;
      run = null;
      become('stopped', p, out);
      out.push({ type: 'stop', ms: p.ms, text: p.text });
      return out;
    }
    // A time already on the mat when listening began, or the stopped one again.
    become('stopped', p, out);
    return out;
  }

  function tick(at) {
    const out = [];
    if (run && at - lastAt > LOST_MS) {
      run = null;
      spoiled = true;
      phase = 'unknown';
      shown = '';
      out.push({ type: 'cancel', why: 'lost' });
    }
    return out;
  }

  return {
    feed,
    tick,
    get phase() {
      return phase;
    },
    get running() {
      return Boolean(run);
    },
  };
}

// The whole reader: push(samples) takes the next block of one channel and
// returns the events it caused, the follower's and
//   { type: 'signal', signal: 'connected' | 'no signal' | 'unreadable' }
// when that changes ('listening' until the first judgement).
export function createStackmatDecoder({ sampleRate }) {
  if (!(sampleRate >= 8000)) throw new RangeError(`no Stackmat can be read at ${sampleRate} samples a second`);
  const spb = sampleRate / BAUD;
  const slicer = createSlicer(sampleRate);
  const follower = createMatFollower();
  let i = 0; // samples so far
  let out = [];
  let lastPacket = -Infinity; // sample of the last good packet
  let signal = 'listening';
  // Edges seen in the last few tenths of a second, in buckets of 0.1 s.
  const bucket = Math.round(sampleRate / 10);
  const edges = new Array(Math.ceil(SIGNAL_MS / 100)).fill(0);
  let edgeBucket = 0;
  let prevBit = 0;

  const ms = (sample) => (sample * 1000) / sampleRate;

  function lane() {
    let bytes = [];
    let lastByte = -Infinity;
    return createReceiver(spb, (b, at) => {
      // Bytes of one packet follow each other closely; a longer pause starts another.
      if (b < 0 || at - lastByte > 3 * 10 * spb) bytes = [];
      lastByte = at;
      if (b < 0) return;
      bytes.push(b);
      if (bytes.length > 10) bytes.shift();
      const n = bytes.length;
      if (n < 9 || (bytes[n - 1] !== 13 && bytes[n - 1] !== 10)) return;
      const p = (n === 10 && parsePacket(bytes)) || parsePacket(bytes.slice(n - 9));
      if (!p) return;
      bytes = [];
      // The two lanes cannot both read a packet from one signal; the guard is for a packet read twice.
      if (at - lastPacket < 5 * spb) return;
      lastPacket = at;
      out.push(...follower.feed(p, ms(at)));
    });
  }
  const plain = lane();
  const inverted = lane();

  function judge() {
    const recent = edges.reduce((a, n) => a + n, 0);
    let next = 'no signal';
    if (ms(i - lastPacket) < SIGNAL_MS) next = 'connected';
    else if (ms(i) < SIGNAL_MS) next = 'listening';
    else if (recent > 20 && !slicer.quiet) next = 'unreadable';
    if (next !== signal) {
      signal = next;
      out.push({ type: 'signal', signal });
    }
  }

  function push(samples) {
    out = [];
    for (let j = 0; j < samples.length; j++, i++) {
      const bit = slicer.next(samples[j]);
      if (bit !== prevBit) {
        edges[edgeBucket]++;
        prevBit = bit;
      }
      plain(bit, i);
      inverted(1 - bit, i);
      if (i % bucket === 0) {
        edgeBucket = (edgeBucket + 1) % edges.length;
        edges[edgeBucket] = 0;
        out.push(...follower.tick(ms(i)));
        judge();
      }
    }
    return out;
  }

  return {
    push,
    get signal() {
      return signal;
    },
    get phase() {
      return follower.phase;
    },
  };
}
