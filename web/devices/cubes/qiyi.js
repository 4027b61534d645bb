// QiYi's smart cubes (the QiYi AI and the XMD Tornado V4 AI, "QY-QYSC-…",
// "XMD-TornadoV4-i-…"), with no DOM: a notification's bytes go in, the
// turns, state and battery come out, with the answers the cube waits for.
//
// Service 0000fff0, characteristic 0000fff6 both ways. A message is AES-128
// in 16-byte blocks, each alone, with one key for every cube (keys.js,
// qiyi). Deciphered: 0xFE, the length, an opcode, the cube's clock (32
// bits, big-endian, ticks of 1/1.6 ms), …, and a Modbus CRC-16 of the whole,
// low byte first, before the zero padding. Opcode 2 is the cube's hello,
// 3 a turn, 4 the answer to a state written to it; each carries the 54
// stickers (bytes 7 to 33, two to a byte, the low half first, colours
// 0 L 1 R 2 D 3 U 4 F 5 B, faces in the page's order) and the battery
// (byte 35). A turn's code is byte 34: 1 L', 2 L, 3 R', 4 R, then D, U, F,
// B the same way; before the CRC come the nine turns before it, five bytes
// each (the clock, the code), newest last. Hello and turns are acknowledged
// with 0xFE, 9, bytes 2 to 6 of the message and its CRC.
//
// The cube has no move counter: a turn lost on the way is found by the
// clock (the history reaches back to the last turn seen) and, past that, by
// the state every turn carries, which is then taken whole.

import { aes128 } from '../aes128.js';
import { crc16modbus } from '../qiyi-timer.js';
import { toBytes } from './bits.js';
import { checkedState } from './state.js';
import { applyMoves, FACES } from '../../model/sticker-cube.js';

export const QIYI_CUBE = {
  service: '0000fff0-0000-1000-8000-00805f9b34fb',
  notify: '0000fff6-0000-1000-8000-00805f9b34fb',
  write: '0000fff6-0000-1000-8000-00805f9b34fb',
  namePrefixes: ['QY-QYSC', 'XMD-TornadoV4-i'],
  companyId: 0x0504,
};

const COLOURS = 'LRDUFB';
const MAX_PACKET = 128;
const hex2 = (x) => x.toString(16).padStart(2, '0').toUpperCase();
const be32 = (m, i) => ((m[i] << 24) | (m[i + 1] << 16) | (m[i + 2] << 8) | m[i + 3]) >>> 0;
const turnOf = (code) => (code >= 1 && code <= 12 ? COLOURS[(code - 1) >> 1] + (code & 1 ? "'" : '') : null);

// The address from the manufacturer data (company 0x0504: the first six
// bytes, reversed) or the name: "QY-QYSC-S-ABCD" is CC:A3:00:00:AB:CD.
export function qiyiCubeAddress({ name, data } = {}) {
  const b = toBytes(data?.[QIYI_CUBE.companyId]);
  if (b.length >= 6) return Array.from(b.slice(0, 6)).reverse().map(hex2).join(':');
  const m = /^(?:QY-QYSC|XMD-TornadoV4-i)-.-([0-9A-F]{2})([0-9A-F]{2})$/.exec(String(name ?? '').trim());
  return m ? `CC:A3:00:00:${m[1]}:${m[2]}` : null;
}

// 0xFE, length, body, CRC, zero padding, enciphered: what the app writes.
export function qiyiCubeMessage(cipher, body) {
  const msg = [0xfe, body.length + 4, ...body];
  const crc = crc16modbus(msg);
  msg.push(crc & 0xff, crc >> 8);
  while (msg.length % 16) msg.push(0);
  const out = new Uint8Array(msg.length);
  for (let i = 0; i < msg.length; i += 16) out.set(cipher.encrypt(msg.slice(i, i + 16)), i);
  return out;
}

const stickers = (m) => {
  let f = '';
  for (let i = 0; i < 54; i++) f += COLOURS[(m[7 + (i >> 1)] >> ((i & 1) * 4)) & 0xf] ?? '?';
  return f;
};
const stateText = (s) => Array.from(s, (x) => FACES[x]).join('');
const stateOf = (f) => Uint8Array.from(f, (c) => FACES.indexOf(c));

// A session with one cube: hello() the message to write first; feed(bytes)
// answers { moves: [{ move, cubeMs }], state?, battery?, gap?, replies,
// error? } — replies are the acknowledgements to write back.
export function createQiyiCubeDecoder({ keys, address }) {
  const cipher = aes128(keys.key);
  const mac = String(address ?? '').split(':').map((h) => parseInt(h, 16));
  if (mac.length !== 6 || mac.some((x) => !(x >= 0 && x <= 255))) throw new Error(`"${address}" is not a Bluetooth address.`);
  let lastClock = -1;
  let known = null;
  let refused = 0;
  const refuse = (error) => {
    refused++;
    return { moves: [], replies: [], error };
  };

  function feed(bytes) {
    const b = toBytes(bytes);
    if (!b.length || b.length % 16) return refuse('a packet that is not whole cipher blocks');
    // The longest message is a turn's 94 bytes: nothing longer is deciphered.
    if (b.length > MAX_PACKET) return refuse('a packet longer than any message of the cube');
    const plain = new Uint8Array(b.length);
    for (let i = 0; i < b.length; i += 16) plain.set(cipher.decrypt(b.subarray(i, i + 16)), i);
    const n = plain[1];
    if (plain[0] !== 0xfe || n < 7 || n > plain.length) return refuse('not a message of this cube');
    const m = plain.subarray(0, n);
    if (crc16modbus(m) !== 0) return refuse('a message whose check does not match');
    const op = m[2];
    if (op !== 2 && op !== 3 && op !== 4) return { moves: [], replies: [] };
    if (n < 38) return refuse('a state message shorter than a state');
    const checked = checkedState(stickers(m));
    if (checked.error) return refuse(checked.error);
    const replies = op === 4 ? [] : [qiyiCubeMessage(cipher, Array.from(m.subarray(2, 7)))];
    const clock = be32(m, 3);
    const out = { moves: [], battery: Math.min(m[35], 100), replies };
    if (op !== 3 || known === null) {
      known = checked.state;
      lastClock = clock;
      out.state = checked.state;
      return out;
    }
    if (n < 94) return refuse('a turn message shorter than a turn');
    // The turn, then the ones before it newer than the last seen, oldest first.
    const todo = [[m[34], clock]];
    for (let k = 1; k <= 9; k++) {
      const at = 91 - 5 * k;
      const t = be32(m, at);
      // Unfilled entries read 0xFFFFFFFF: later than the turn itself.
      if (t <= lastClock || t >= clock) break;
      todo.unshift([m[at + 4], t]);
    }
    if (clock <= lastClock) return { ...out, replies };
    const moves = todo.map(([code, t]) => ({ move: turnOf(code), cubeMs: Math.trunc(t / 1.6) }));
    lastClock = clock;
    const after = moves.every((x) => x.move) ? stateText(applyMoves(3, stateOf(known), moves.map((x) => x.move).join(' '))) : null;
    known = checked.state;
    if (after !== checked.state) return { ...out, state: checked.state, gap: true };
    out.moves = moves;
    return out;
  }

  return {
    hello: () => qiyiCubeMessage(cipher, [0x00, 0x6b, 0x01, 0x00, 0x00, 0x22, 0x06, 0x00, 0x02, 0x08, 0x00, ...mac.slice().reverse()]),
    feed,
    get refused() {
      return refused;
    },
  };
}
