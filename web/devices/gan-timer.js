// The GAN smart timer over Bluetooth, with no DOM: its state notifications
// in, the same events as the Stackmat's out (web/devices/stackmat.js), so the
// timer view follows either the same way. The timer offers service 0xfff0;
// characteristic 0xfff5 notifies its state. An event begins with 0xfe, has the
// state in its fourth byte and ends with a CRC-16/CCITT-FALSE (initial 0xffff,
// polynomial 0x1021) of the bytes from the third on, least significant byte
// first; a stop carries the time shown as minutes, seconds and milliseconds
// (little-endian), from the fifth byte.

export const GAN_TIMER_SERVICE = '0000fff0-0000-1000-8000-00805f9b34fb';
export const GAN_TIMER_STATE = '0000fff5-0000-1000-8000-00805f9b34fb';
export const GAN_NAME_PREFIXES = ['GAN', 'gan', 'Gan'];

const STATES = { 1: 'ready', 2: 'hands-off', 3: 'running', 4: 'stopped', 5: 'idle', 6: 'hands', 7: 'finished' };

export function crc16(bytes) {
  let crc = 0xffff;
  for (const b of bytes) {
    crc ^= b << 8;
    for (let k = 0; k < 8; k++) crc = crc & 0x8000 ? ((crc << 1) ^ 0x1021) & 0xffff : (crc << 1) & 0xffff;
  }
  return crc;
}

// One notification's bytes as { state, ms, text } (ms and text for a stop),
// or null when they are no event of the timer's.
export function parseGanEvent(bytes) {
  const b = bytes instanceof Uint8Array ? bytes : Uint8Array.from(bytes);
  if (b.length < 6 || b[0] !== 0xfe) return null;
  if (crc16(b.subarray(2, b.length - 2)) !== (b[b.length - 2] | (b[b.length - 1] << 8))) return null;
  const state = STATES[b[3]];
  if (!state) return null;
  if (state !== 'stopped') return { state };
  if (b.length < 10) return null;
  const [m, s] = [b[4], b[5]];
  const msPart = b[6] | (b[7] << 8);
  if (s > 59 || msPart > 999) return null;
  const text = `${m ? `${m}:${String(s).padStart(2, '0')}` : s}.${String(msPart).padStart(3, '0')}`;
  return { state, ms: (m * 60 + s) * 1000 + msPart, text };
}

// Follows the timer from its notifications: feed(bytes) returns the events.
// A stop is recorded once, and only for a solve seen running; a reset or a
// lost connection (lost()) ends a running solve with nothing kept.
export function createGanFollower() {
  let running = false;
  let phase = '';
  function become(next, out, p = {}) {
    if (next === phase && next !== 'stopped') return;
    phase = next;
    out.push({ type: 'phase', phase: next, ms: p.ms ?? 0, text: p.text ?? '' });
  }
  return {
    feed(bytes) {
      const out = [];
      const e = parseGanEvent(bytes);
      if (!e) return out;
      if (e.state === 'running') {
        running = true;
        become('running', out);
      } else if (e.state === 'stopped') {
        if (!running) return out;
        running = false;
        become('stopped', out, e);
        out.push({ type: 'stop', ms: e.ms, text: e.text });
      } else if (e.state === 'idle' || e.state === 'hands-off') {
        if (running && e.state === 'idle') {
          running = false;
          out.push({ type: 'cancel', why: 'reset' });
        }
        if (!running) become('idle', out);
      } else if (e.state === 'hands' || e.state === 'ready') {
        if (!running) become(e.state, out);
      }
      return out;
    },
    lost() {
      const out = [{ type: 'signal', signal: 'no signal' }];
      if (running) out.push({ type: 'cancel', why: 'lost' });
      running = false;
      phase = '';
      return out;
    },
  };
}
