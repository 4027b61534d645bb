// The GAN smart timer over Bluetooth, with no DOM: the bytes of its state
// notifications go in, what the timer does comes out, in the same events the
// Stackmat reader gives (stackmat.js), so the timer view treats both alike.
//
// The timer's GATT service 0000fff0 notifies its state on 0000fff5; each
// notification is 0xFE, two bytes, the state, for a stop the time shown
// (minutes, seconds, milliseconds as a little-endian 16-bit number), and a
// CRC-16 (CCITT, initial value 0xFFFF) of everything after the first two
// bytes, little-endian, at the end. 0000fff2 reads the time on its display
// and the three before it, four bytes each in the same form.

export const GAN_TIMER = {
  service: '0000fff0-0000-1000-8000-00805f9b34fb',
  state: '0000fff5-0000-1000-8000-00805f9b34fb',
  times: '0000fff2-0000-1000-8000-00805f9b34fb',
  namePrefixes: ['GAN', 'gan', 'Gan'],
};

const STATES = ['disconnect', 'getSet', 'handsOff', 'running', 'stopped', 'idle', 'handsOn', 'finished'];

export function crc16(bytes, from = 0, to = bytes.length) {
  let crc = 0xffff;
  for (let i = from; i < to; i++) {
    crc ^= bytes[i] << 8;
    for (let k = 0; k < 8; k++) crc = crc & 0x8000 ? ((crc << 1) ^ 0x1021) & 0xffff : (crc << 1) & 0xffff;
  }
  return crc;
}

const timeAt = (b, i) => b[i] * 60000 + b[i + 1] * 1000 + (b[i + 2] | (b[i + 3] << 8));
// As a timer's display reads: m:ss.mmm from a minute up, else s.mmm.
const shown = (ms) => {
  const m = Math.floor(ms / 60000);
  const s = Math.floor((ms % 60000) / 1000);
  const frac = String(ms % 1000).padStart(3, '0');
  return m ? `${m}:${String(s).padStart(2, '0')}.${frac}` : `${s}.${frac}`;
};

// One notification as { state, ms?, text? }, or null when it is not one (no
// 0xFE, too short, a state it does not have, a time out of range, a bad CRC).
export function parseGanTimerEvent(bytes) {
  const b = bytes instanceof Uint8Array ? bytes : Uint8Array.from(bytes ?? []);
  if (b.length < 6 || b[0] !== 0xfe) return null;
  if ((b[b.length - 2] | (b[b.length - 1] << 8)) !== crc16(b, 2, b.length - 2)) return null;
  const state = STATES[b[3]];
  if (!state) return null;
  if (state !== 'stopped') return { state };
  if (b.length < 10 || b[5] > 59 || (b[6] | (b[7] << 8)) > 999) return null;
  const ms = timeAt(b, 4);
  return { state, ms, text: shown(ms) };
}

// The four times the timer keeps (its display first), or null.
export function parseGanTimerTimes(bytes) {
  const b = bytes instanceof Uint8Array ? bytes : Uint8Array.from(bytes ?? []);
  if (b.length < 16) return null;
  return [0, 4, 8, 12].map((i) => timeAt(b, i));
}

// Follows the timer from its parsed notifications: feed(event) returns the
// events it causes, as the Stackmat follower's:
//   { type: 'phase', phase: 'idle' | 'hands' | 'ready' | 'running' | 'stopped', ms, text }
//   { type: 'stop', ms, text }            once for each solve seen running and stopping
//   { type: 'cancel', why: 'reset' | 'lost' }   a solve that ends with nothing kept
//   { type: 'signal', signal: 'disconnected' }
export function createGanTimerFollower() {
  let phase = 'unknown';
  let running = false;
  const become = (next, out, ms = 0, text = '') => {
    if (next !== phase) out.push({ type: 'phase', phase: next, ms, text });
    phase = next;
  };
  function feed(e) {
    const out = [];
    if (!e) return out;
    switch (e.state) {
      case 'handsOn':
        become('hands', out);
        break;
      case 'getSet':
        become('ready', out);
        break;
      case 'handsOff':
      case 'idle':
        if (running) out.push({ type: 'cancel', why: 'reset' });
        running = false;
        become('idle', out);
        break;
      case 'running':
        running = true;
        become('running', out);
        break;
      case 'stopped':
        // The stop of a solve seen running is recorded once; the same stop
        // told again, or a time already shown when listening began, is not.
        if (running) out.push({ type: 'stop', ms: e.ms, text: e.text });
        running = false;
        become('stopped', out, e.ms, e.text);
        break;
      case 'finished':
        break;
      case 'disconnect':
        if (running) out.push({ type: 'cancel', why: 'lost' });
        running = false;
        phase = 'unknown';
        out.push({ type: 'signal', signal: 'disconnected' });
        break;
    }
    return out;
  }
  return {
    feed,
    get phase() {
      return phase;
    },
    get running() {
      return running;
    },
  };
}
