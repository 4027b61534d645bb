// GoCube and the Rubik's Connected (one protocol, Particula's), with no DOM:
// a notification's bytes go in, the turns, the state and the battery come
// out. Nothing is enciphered.
//
// Nordic's UART service: notifications on 6e400003, requests written to
// 6e400002 (0x33 the state, 0x32 the battery). A message is "*" (0x2A), its
// length (all but the closing CR LF), its type, the data, a checksum (the
// sum of every byte before it, modulo 256) and CR LF. Type 1 is turns, two
// bytes each: the face (0 B, 1 B', 2 F, 3 F', then U, D, R, L the same way)
// and where that face's centre points. Type 2 is the state: for each face B
// F U D R L its centre and then its eight outer stickers round the face
// clockwise, colours numbered as the faces; the ring of U starts two
// stickers on and that of D six, then the centres' directions. Type 5 is
// the battery, per cent.
//
// The cube has no move counter and sends its state only when asked: the
// decoder follows the turns from the last state and tells a gap when the
// next state the page asks for is not the one the turns made.

import { toBytes } from './bits.js';
import { checkedState } from './state.js';
import { applyMoves, FACES } from '../../model/sticker-cube.js';

const UART = 'b5a3-f393-e0a9-e50e24dcca9e';
export const GOCUBE = {
  service: `6e400001-${UART}`,
  write: `6e400002-${UART}`,
  notify: `6e400003-${UART}`,
  namePrefixes: ['GoCube', 'Rubiks'],
};

const ORDER = 'BFUDRL';
// Where the i-th sticker of a face's ring sits in the face's 3×3, and where
// each face's ring starts.
const RING = [0, 1, 2, 5, 8, 7, 6, 3];
const RING_START = [0, 0, 6, 2, 0, 0];

export function createGoCubeDecoder() {
  let known = null;
  let refused = 0;
  const refuse = (error) => {
    refused++;
    return { moves: [], error };
  };

  function stateFrom(b) {
    const f = new Array(54).fill('?');
    for (let a = 0; a < 6; a++) {
      const face = 'URFDLB'.indexOf(ORDER[a]);
      f[9 * face + 4] = ORDER[b[3 + 9 * a]] ?? '?';
      for (let i = 0; i < 8; i++) f[9 * face + RING[(i + RING_START[a]) % 8]] = ORDER[b[4 + 9 * a + i]] ?? '?';
    }
    return checkedState(f.join(''));
  }

  function feed(bytes) {
    const b = toBytes(bytes);
    const n = b.length;
    if (n < 6 || b[0] !== 0x2a || b[n - 2] !== 0x0d || b[n - 1] !== 0x0a || b[1] !== n - 2) return refuse('not a message of this cube');
    let sum = 0;
    for (let i = 0; i < n - 3; i++) sum += b[i];
    if ((sum & 0xff) !== b[n - 3]) return refuse('a message whose checksum does not match');
    const type = b[2];
    const data = b.subarray(3, n - 3);
    if (type === 1) {
      if (data.length % 2 || data.some((x, i) => i % 2 === 0 && x > 11)) return refuse('a turn the cube cannot make');
      const moves = [];
      for (let i = 0; i < data.length; i += 2) moves.push({ move: ORDER[data[i] >> 1] + (data[i] & 1 ? "'" : '') });
      if (known) known = applyMoves(3, known, moves.map((x) => x.move).join(' '));
      return { moves };
    }
    if (type === 2) {
      if (data.length < 54) return refuse('a state message shorter than a state');
      const s = stateFrom(b);
      if (s.error) return refuse(s.error);
      const followed = known && Array.from(known, (x) => FACES[x]).join('');
      known = Uint8Array.from(s.state, (c) => FACES.indexOf(c));
      return followed && followed !== s.state ? { moves: [], state: s.state, gap: true } : { moves: [], state: s.state };
    }
    if (type === 5) return data.length ? { moves: [], battery: Math.min(data[0], 100) } : refuse('a battery message with no level');
    return { moves: [] };
  }

  return {
    feed,
    request: { state: () => Uint8Array.of(0x33), battery: () => Uint8Array.of(0x32) },
    get refused() {
      return refused;
    },
  };
}
