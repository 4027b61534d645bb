// Encoders of the test's own for the smart cubes' notifications, written
// from the documented layouts (not from the decoders): the decoder tests
// and bench/cubes build their packets with these.
import { aes128 } from '../../web/devices/aes128.js';
import { crc16modbus } from '../../web/devices/qiyi-timer.js';
import { bitWriter } from '../../web/devices/cubes/bits.js';
import { cubeKeys, ganCipher } from '../../web/devices/cubes/keys.js';
import { GIIKER_CORNERS, GIIKER_EDGES, GIIKER_TWIST_SIGN } from '../../web/devices/cubes/giiker.js';
import { applyMoves, FACES, solvedState } from '../../web/model/sticker-cube.js';

export const ALL_TURNS = [...'URFDLB'].flatMap((f) => [f, f + "'"]);
export const stickersAfter = (moves) => Array.from(applyMoves(3, solvedState(3), moves.join(' ')), (f) => FACES[f]).join('');

// GAN, generations 2 to 4 (plain; seal with ganCipher).
const FACE_BIT = { U: 2, R: 32, F: 8, D: 1, L: 16, B: 4 };
function pieces(w, at, c) {
  for (let i = 0; i < 7; i++) {
    w.bits(at + 3 * i, 3, c.cp[i]);
    w.bits(at + 21 + 2 * i, 2, c.co[i]);
  }
  for (let i = 0; i < 11; i++) {
    w.bits(at + 35 + 4 * i, 4, c.ep[i]);
    w.bits(at + 79 + i, 1, c.eo[i]);
  }
}
export const gan = {
  2: {
    // `recent` newest first, each [move, ms since the turn before].
    turns(serial, recent) {
      const w = bitWriter(20);
      w.bits(0, 4, 2);
      w.bits(4, 8, serial);
      recent.slice(0, 7).forEach(([m, ms], i) => {
        w.bits(12 + 5 * i, 4, 'URFDLB'.indexOf(m[0]));
        w.bits(16 + 5 * i, 1, m.length > 1 ? 1 : 0);
        w.bits(47 + 16 * i, 16, ms);
      });
      return w.bytes;
    },
    state(serial, c) {
      const w = bitWriter(20);
      w.bits(0, 4, 4);
      w.bits(4, 8, serial);
      pieces(w, 12, c);
      return w.bytes;
    },
    battery(level) {
      const w = bitWriter(20);
      w.bits(0, 4, 9);
      w.bits(8, 8, level);
      return w.bytes;
    },
  },
  3: {
    turn(serial, m, ms) {
      const w = bitWriter(16);
      w.bits(0, 8, 0x55);
      w.bits(8, 8, 0x01);
      w.bits(16, 8, 9);
      w.le(24, 4, ms);
      w.le(56, 2, serial);
      w.bits(72, 2, ['', "'", '2'].indexOf(m.slice(1)));
      w.bits(74, 6, FACE_BIT[m[0]]);
      return w.bytes;
    },
    state(serial, c) {
      const w = bitWriter(20);
      w.bits(0, 8, 0x55);
      w.bits(8, 8, 0x02);
      w.bits(16, 8, 16);
      w.le(24, 2, serial);
      pieces(w, 40, c);
      return w.bytes;
    },
    battery(level) {
      const w = bitWriter(16);
      w.bits(0, 8, 0x55);
      w.bits(8, 8, 0x10);
      w.bits(16, 8, 1);
      w.bits(24, 8, level);
      return w.bytes;
    },
    // newest: the counter of moves[0]; moves newest first.
    history(newest, moves) {
      const w = bitWriter(16);
      w.bits(0, 8, 0x55);
      w.bits(8, 8, 0x06);
      w.bits(16, 8, Math.ceil(moves.length / 2) + 1);
      w.bits(24, 8, newest & 0xff);
      moves.forEach((m, i) => {
        w.bits(32 + 4 * i, 3, 'DUBFLR'.indexOf(m[0]));
        w.bits(35 + 4 * i, 1, m.length > 1 ? 1 : 0);
      });
      return w.bytes;
    },
  },
  4: {
    history(newest, moves) {
      const w = bitWriter(20);
      w.bits(0, 8, 0xd1);
      w.bits(8, 8, Math.ceil(moves.length / 2) + 1);
      w.bits(16, 8, newest & 0xff);
      moves.forEach((m, i) => {
        w.bits(24 + 4 * i, 3, 'DUBFLR'.indexOf(m[0]));
        w.bits(27 + 4 * i, 1, m.length > 1 ? 1 : 0);
      });
      return w.bytes;
    },
    turn(serial, m, ms) {
      const w = bitWriter(20);
      w.bits(0, 8, 0x01);
      w.bits(8, 8, 9);
      w.le(16, 4, ms);
      w.le(48, 2, serial);
      w.bits(64, 2, ['', "'", '2'].indexOf(m.slice(1)));
      w.bits(66, 6, FACE_BIT[m[0]]);
      return w.bytes;
    },
    state(serial, c) {
      const w = bitWriter(20);
      w.bits(0, 8, 0xed);
      w.bits(8, 8, 16);
      w.le(16, 2, serial);
      pieces(w, 32, c);
      return w.bytes;
    },
    battery(level) {
      const w = bitWriter(20);
      w.bits(0, 8, 0xef);
      w.bits(8, 8, 2);
      w.bits(24, 8, level);
      return w.bytes;
    },
  },
};

// MoYu WeiLong V10 AI (plain; seal with ganCipher and the moyu32 key).
const MOYU_ORDER = 'FBUDLR';
export const MOYU_CODES = [...MOYU_ORDER].flatMap((f) => [f, f + "'"]);
export const moyu32 = {
  // recent: newest first, [move, ms since the turn before].
  turns(serial, recent) {
    const w = bitWriter(20);
    w.bits(0, 8, 0xa5);
    recent.slice(0, 5).forEach(([m, ms], i) => {
      w.bits(8 + 16 * i, 16, ms);
      w.bits(96 + 5 * i, 5, MOYU_CODES.indexOf(m));
    });
    w.bits(88, 8, serial);
    return w.bytes;
  },
  // facelets in the page's order (U R F D L B, centres included).
  state(serial, facelets) {
    const w = bitWriter(20);
    w.bits(0, 8, 0xa3);
    [...'URFDLB'].forEach((face, fi) => {
      const outer = facelets.slice(9 * fi, 9 * fi + 9).split('');
      outer.splice(4, 1);
      outer.forEach((c, k) => w.bits(8 + 24 * MOYU_ORDER.indexOf(face) + 3 * k, 3, MOYU_ORDER.indexOf(c)));
    });
    w.bits(152, 8, serial);
    return w.bytes;
  },
};

// QiYi: whole messages, enciphered.
export const QIYI_CODES = [...'LRDUFB'].flatMap((f) => [f + "'", f]);
const qiyiCipher = aes128(cubeKeys().qiyi.key);
const be = (t) => [t >>> 24, (t >> 16) & 0xff, (t >> 8) & 0xff, t & 0xff];
const packed = (facelets) => {
  const out = new Array(27).fill(0);
  for (let i = 0; i < 54; i++) out[i >> 1] |= 'LRDUFB'.indexOf(facelets[i]) << ((i & 1) * 4);
  return out;
};
export const qiyi = {
  seal(msg) {
    const m = [...msg];
    m[1] = m.length + 2;
    const crc = crc16modbus(m);
    m.push(crc & 0xff, crc >> 8);
    while (m.length % 16) m.push(0);
    const out = [];
    for (let i = 0; i < m.length; i += 16) out.push(...qiyiCipher.encrypt(m.slice(i, i + 16)));
    return Uint8Array.from(out);
  },
  hello: (clock, facelets, battery = 90) => [0xfe, 0, 0x02, ...be(clock), ...packed(facelets), 0, battery],
  // history: [move, clock] oldest first, at most nine kept.
  turn(clock, move, facelets, history = [], battery = 90) {
    const m = [0xfe, 0, 0x03, ...be(clock), ...packed(facelets), QIYI_CODES.indexOf(move) + 1, battery, ...new Array(56).fill(0xff)];
    history.slice(-9).reverse().forEach(([mv, t], k) => m.splice(86 - 5 * k, 5, ...be(t), QIYI_CODES.indexOf(mv) + 1));
    return m;
  },
};

// GoCube: framed messages.
const GO_ORDER = 'BFUDRL';
export const GO_CODES = [...GO_ORDER].flatMap((f) => [f, f + "'"]);
const RING = [0, 1, 2, 5, 8, 7, 6, 3];
const RING_START = [0, 0, 6, 2, 0, 0];
export const gocube = {
  message(type, data) {
    const m = [0x2a, data.length + 4, type, ...data];
    m.push(m.reduce((a, b) => a + b, 0) & 0xff, 0x0d, 0x0a);
    return Uint8Array.from(m);
  },
  turns: (moves) => gocube.message(1, moves.flatMap((m) => [GO_CODES.indexOf(m), 0])),
  state(facelets) {
    const data = [];
    for (let a = 0; a < 6; a++) {
      const face = facelets.slice(9 * 'URFDLB'.indexOf(GO_ORDER[a]));
      data.push(GO_ORDER.indexOf(face[4]));
      for (let i = 0; i < 8; i++) data.push(GO_ORDER.indexOf(face[RING[(i + RING_START[a]) % 8]]));
    }
    return gocube.message(2, [...data, 0, 0, 0, 0, 0, 0]);
  },
};

// Giiker: a state (page's layout) and its last turn, plain or masked.
const faceOf = (s) => FACES[Math.floor(s / 9)];
export function giiker(facelets, last = null, mask = null) {
  const table = cubeKeys().giiker.key;
  const h = new Array(40).fill(0);
  GIIKER_CORNERS.forEach((slot, i) => {
    for (let j = 0; j < 8; j++)
      for (let o = 0; o < 3; o++)
        if ([0, 1, 2].every((n) => facelets[slot[(n + o) % 3]] === faceOf(GIIKER_CORNERS[j][n]))) {
          h[i] = j + 1;
          h[i + 8] = GIIKER_TWIST_SIGN[i] > 0 ? o || 3 : (3 - o) % 3 || 3;
        }
  });
  GIIKER_EDGES.forEach((slot, i) => {
    for (let j = 0; j < 12; j++)
      for (let o = 0; o < 2; o++)
        if ([0, 1].every((n) => facelets[slot[(n + o) % 2]] === faceOf(GIIKER_EDGES[j][n]))) {
          h[i + 16] = j + 1;
          h[28 + (i >> 2)] |= o << (3 - (i & 3));
        }
  });
  if (last) {
    h[32] = 'BDLURF'.indexOf(last[0]) + 1;
    h[33] = { '': 1, 2: 2, "'": 3 }[last.slice(1)];
  }
  const b = [];
  for (let i = 0; i < 40; i += 2) b.push((h[i] << 4) | h[i + 1]);
  if (mask !== null) {
    b[18] = 0xa7;
    b[19] = mask;
    for (let i = 0; i < 18; i++) b[i] = (b[i] - table[i + (mask >> 4)] - table[i + (mask & 15)]) & 0xff;
  }
  return Uint8Array.from(b);
}

export { ganCipher };
