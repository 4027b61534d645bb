// The QiYi smart timer over Bluetooth, with no DOM: its notifications go in,
// what the timer does comes out in the Stackmat reader's events
// (stackmat.js), with the bytes to write back where the timer waits for an
// answer.
//
// The timer's service 0000fd50 has a characteristic to write to
// (00000001-0000-1001-8001-00805f9b07d0) and one that notifies
// (00000002-…). A message is enciphered with AES-128 in 16-byte blocks and
// sent in pieces: the first starts 0x00, the message's length plus two,
// 0x40, 0x00; each further piece starts with its number. Deciphered, a
// message is its sequence number and the one it answers (four bytes each,
// big-endian), a command (two), the length of its data (two), the data, and
// a Modbus CRC-16 of all before it (high byte first). The timer speaks after
// a hello carrying the address of the timer itself; command 0x1003 carries
// its news: data point 1 a time recorded (solve and inspection, in ms, at
// bytes 8 and 12), which must be acknowledged, and data point 4 its state.
// The key is the timer's, the same for every one; the caller hands in the
// cipher, so the key can come from a setting whose default is
// QIYI_TIMER.defaultKey.

export const QIYI_TIMER = {
  service: '0000fd50-0000-1000-8000-00805f9b34fb',
  write: '00000001-0000-1001-8001-00805f9b07d0',
  notify: '00000002-0000-1001-8001-00805f9b07d0',
  namePrefixes: ['QY-Timer', 'QY-Adapter'],
  // Manufacturer data under this company id holds the address, reversed.
  companyId: 0x0504,
  defaultKey: new Array(16).fill(0x77),
};

const STATES = ['idle', 'inspection', 'getSet', 'running', 'finished', 'stopped', 'disconnect'];
// A message is never longer than this; a piece that says otherwise is noise.
const MAX_MESSAGE = 256;

export function crc16modbus(bytes) {
  let crc = 0xffff;
  for (const b of bytes) {
    crc ^= b;
    for (let k = 0; k < 8; k++) crc = crc & 1 ? (crc >>> 1) ^ 0xa001 : crc >>> 1;
  }
  return crc;
}

// The timer's address from its advertised name where its manufacturer data
// did not carry it: "QY-Timer…-ABCD" is CC:A1:00:00:AB:CD, an adapter CC:A8.
export function qiyiAddressFromName(name) {
  const m = /^QY-(Timer|Adapter).*-([0-9A-F]{4})$/.exec(String(name ?? '').trim());
  return m ? `${m[1] === 'Adapter' ? 'CC:A8' : 'CC:A1'}:00:00:${m[2].slice(0, 2)}:${m[2].slice(2)}` : null;
}

// The address from the manufacturer data under QIYI_TIMER.companyId: its
// six bytes, last first; null where there are not six.
export function qiyiAddressFromManufacturer(bytes) {
  const b = bytes ? [...bytes] : [];
  if (b.length < 6) return null;
  return b.slice(0, 6).reverse().map((x) => x.toString(16).toUpperCase().padStart(2, '0')).join(':');
}

// A key as typed (32 hex digits, spaces and colons allowed) as its 16
// bytes, or null.
export function qiyiKeyFromText(text) {
  const h = String(text ?? '').replace(/[\s:]/g, '');
  return /^[0-9a-fA-F]{32}$/.test(h) ? h.match(/../g).map((x) => parseInt(x, 16)) : null;
}

// The time as the timer's display shows it: seconds to the thousandth, with minutes past one.
export function qiyiTimeText(ms) {
  const m = Math.floor(ms / 60000);
  const s = Math.floor(ms / 1000) % 60;
  const rest = String(ms % 1000).padStart(3, '0');
  return m ? `${m}:${String(s).padStart(2, '0')}.${rest}` : `${s}.${rest}`;
}

const u32 = (b, i) => ((b[i] << 24) | (b[i + 1] << 16) | (b[i + 2] << 8) | b[i + 3]) >>> 0;
const be32 = (v) => [(v >>> 24) & 0xff, (v >>> 16) & 0xff, (v >>> 8) & 0xff, v & 0xff];

// A message as the pieces to write, enciphered with `cipher`.
export function qiyiPieces(cipher, send, ack, command, data) {
  const msg = [...be32(send), ...be32(ack), command >> 8, command & 0xff, data.length >> 8, data.length & 0xff, ...data];
  const crc = crc16modbus(msg);
  msg.push(crc >> 8, crc & 0xff);
  const pieces = [];
  for (let i = 0; i < msg.length; i += 16) {
    const block = msg.slice(i, i + 16);
    while (block.length < 16) block.push(1);
    const head = i === 0 ? [0x00, msg.length + 2, 0x40, 0x00] : [i >> 4];
    pieces.push(Uint8Array.from([...head, ...cipher.encrypt(block)]));
  }
  return pieces;
}

const addressBytes = (mac) => {
  const parts = String(mac).split(':').map((h) => parseInt(h, 16));
  if (parts.length !== 6 || parts.some((x) => !(x >= 0 && x <= 255))) throw new Error(`"${mac}" is not a Bluetooth address.`);
  return parts.reverse();
};

// A session with one timer: hello() the pieces to write first; feed(piece)
// answers { events, replies, error? }; lost() the events of a connection gone — the follower's events, pieces to
// write back, and a reason where a message was refused (counted, never
// turned into a time).
export function createQiyiTimerSession({ cipher, mac }) {
  let waiting = 0;
  let want = 0;
  let got = [];
  let running = false;
  let phase = 'unknown';
  let refused = 0;
  const hello = () => qiyiPieces(cipher, 1, 0, 0x0001, [0, 0, 0, 0, 0, 33, 8, 0, 1, 5, 90, ...addressBytes(mac)]);

  const become = (next, out, ms = 0) => {
    if (next !== phase) out.push({ type: 'phase', phase: next, ms, text: '' });
    phase = next;
  };
  const restart = () => {
    waiting = 0;
    got = [];
  };
  const refuse = (why) => {
    refused++;
    restart();
    return { events: [], replies: [], error: why };
  };

  function stop(out, ms) {
    const text = qiyiTimeText(ms);
    if (running) out.push({ type: 'stop', ms, text });
    running = false;
    if (phase !== 'stopped') out.push({ type: 'phase', phase: 'stopped', ms, text });
    phase = 'stopped';
  }

  function message(m) {
    const out = [];
    const replies = [];
    const len = (m[10] << 8) | m[11];
    if (m.length < len + 14) return refuse('a message shorter than it says');
    if (crc16modbus(m.slice(0, len + 12)) !== ((m[len + 12] << 8) | m[len + 13])) return refuse('a message whose check does not match');
    const send = u32(m, 0);
    const command = (m[8] << 8) | m[9];
    const data = m.slice(12, 12 + len);
    if (command !== 0x1003 || data.length < 4) return { events: out, replies };
    const [point, type] = data;
    if (point === 1 && type === 1 && data.length >= 16) {
      stop(out, u32(data, 8));
      replies.push(...qiyiPieces(cipher, u32(m, 4) + 1, send, 0x1003, [0x00]));
    } else if (point === 4 && type === 4 && data.length >= 9) {
      const state = STATES[data[4]];
      if (!state) return refuse('a state the timer does not have');
      if (state === 'running') {
        running = true;
        become('running', out);
      } else if (state === 'stopped') stop(out, u32(data, 5));
      else if (state === 'getSet') become('ready', out);
      else if (state === 'idle' || state === 'inspection') {
        if (running) out.push({ type: 'cancel', why: 'reset' });
        running = false;
        become('idle', out);
      } else if (state === 'disconnect') {
        if (running) out.push({ type: 'cancel', why: 'lost' });
        running = false;
        phase = 'unknown';
        out.push({ type: 'signal', signal: 'disconnected' });
      }
    }
    return { events: out, replies };
  }

  function feed(piece) {
    const p = Uint8Array.from(piece ?? []);
    if (!p.length) return refuse('an empty notification');
    if (p[0] !== waiting) {
      restart();
      if (p[0] !== 0) return refuse('a piece out of its order');
    }
    let body;
    if (p[0] === 0) {
      if (p.length < 4 || p[1] < 2 || p[1] - 2 > MAX_MESSAGE) return refuse('a first piece that is not one');
      want = p[1] - 2;
      body = p.subarray(4);
    } else body = p.subarray(1);
    if (body.length % 16) return refuse('a piece that is not whole blocks');
    for (let i = 0; i < body.length; i += 16) got.push(...cipher.decrypt(body.subarray(i, i + 16)));
    if (got.length < want) {
      waiting++;
      return { events: [], replies: [] };
    }
    const m = got.slice(0, want);
    restart();
    return message(m);
  }

  // The connection went: a solve under way is not kept.
  function lost() {
    const out = [{ type: 'signal', signal: 'no signal' }];
    if (running) out.push({ type: 'cancel', why: 'lost' });
    running = false;
    phase = 'unknown';
    restart();
    return out;
  }

  return {
    hello,
    feed,
    lost,
    get refused() {
      return refused;
    },
    get running() {
      return running;
    },
  };
}
