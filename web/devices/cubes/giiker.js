// Giiker's cubes (the Giiker i3 family, and the Mi Smart Magic Cube made
// for Xiaomi on the same protocol), with no DOM: a notification's bytes go
// in, the last turn, the state come out.
//
// Service 0000aadb notifies (and can be read) on 0000aadc: 20 bytes, read
// as 40 half-bytes. When byte 18 is 0xA7 the first 18 bytes are masked:
// each has two bytes of a fixed table added (keys.js, giiker), chosen by
// the two halves of byte 19. Then: eight corners (1 to 8), their twists,
// twelve edges (1 to 12), twelve flip bits, and the last turns newest first
// as face (1 to 6: B D L U R F) and amount (1 a quarter turn, 2 or 9 a half,
// 3 a quarter back). Slots and pieces are numbered Giiker's own way; the
// tables below say which stickers each is. The battery is asked on service
// 0000aaaa: 0xB5 written to 0000aaac answers on 0000aaab, the level in byte 1.
//
// Every notification is the whole state, with no move counter: a turn is
// taken when it makes the state reported from the one before; otherwise
// the state is taken whole and a gap told.

import { toBytes } from './bits.js';
import { cubiesToFacelets, faceletsToCubies } from './state.js';
import { applyMoves, FACES } from '../../model/sticker-cube.js';

const BASE = '-0000-1000-8000-00805f9b34fb';
export const GIIKER_CUBE = {
  service: `0000aadb${BASE}`,
  notify: `0000aadc${BASE}`,
  batteryService: `0000aaaa${BASE}`,
  batteryWrite: `0000aaac${BASE}`,
  batteryNotify: `0000aaab${BASE}`,
  batteryRequest: [0xb5],
  namePrefixes: ['Gi', 'Mi Smart Magic Cube', 'Hi-'],
};

// Giiker's slots as stickers of the page's layout (state.js).
export const GIIKER_CORNERS = [[26, 15, 29], [20, 8, 9], [18, 38, 6], [24, 27, 44], [51, 35, 17], [45, 11, 2], [47, 0, 36], [53, 42, 33]];
export const GIIKER_EDGES = [[25, 28], [23, 12], [19, 7], [21, 41], [32, 16], [5, 10], [3, 37], [30, 43], [52, 34], [48, 14], [46, 1], [50, 39]];
// A twist is counted one way on half the slots and the other on the rest.
export const GIIKER_TWIST_SIGN = [-1, 1, -1, 1, 1, -1, 1, -1];
const TURN_FACES = 'BDLURF';

export const parseGiikerBattery = (bytes) => {
  const b = toBytes(bytes);
  return b.length >= 2 ? Math.min(b[1], 100) : null;
};

export function createGiikerDecoder({ keys } = {}) {
  const table = keys?.key;
  let known = null;
  let refused = 0;
  const refuse = (error) => {
    refused++;
    return { moves: [], error };
  };

  function nibbles(b) {
    let raw = Array.from(b.subarray(0, 20));
    if (raw[18] === 0xa7) {
      if (!table) return null;
      const k1 = raw[19] >> 4;
      const k2 = raw[19] & 0xf;
      raw = raw.slice(0, 18).map((v, i) => (v + table[i + k1] + table[i + k2]) & 0xff);
    }
    return raw.flatMap((v) => [v >> 4, v & 0xf]);
  }

  function feed(bytes) {
    const b = toBytes(bytes);
    if (b.length < 20) return refuse('a packet shorter than the cube sends');
    const h = nibbles(b);
    if (!h) return refuse('a masked packet and no table to unmask it');
    const cube = { cp: [], co: [], ep: [], eo: [] };
    for (let i = 0; i < 8; i++) {
      cube.cp.push(h[i] - 1);
      cube.co.push((((h[i + 8] * GIIKER_TWIST_SIGN[i]) % 3) + 3) % 3);
    }
    for (let i = 0; i < 12; i++) {
      cube.ep.push(h[i + 16] - 1);
      cube.eo.push((h[28 + (i >> 2)] >> (3 - (i & 3))) & 1);
    }
    if (cube.cp.some((x) => x < 0 || x > 7) || cube.ep.some((x) => x < 0 || x > 11))
      return refuse('a piece the cube does not have');
    const facelets = cubiesToFacelets(cube, GIIKER_CORNERS, GIIKER_EDGES);
    const checked = faceletsToCubies(facelets);
    if (checked.error) return refuse(checked.error);
    const face = TURN_FACES[h[32] - 1];
    const amount = { 1: '', 2: '2', 3: "'", 9: '2' }[h[33]];
    const last = face && amount !== undefined ? face + amount : null;
    const before = known;
    known = facelets;
    if (!before) return { moves: [], state: facelets };
    if (before === facelets) return { moves: [] };
    const stateOf = (f) => Uint8Array.from(f, (c) => FACES.indexOf(c));
    const turned = last && Array.from(applyMoves(3, stateOf(before), last), (x) => FACES[x]).join('');
    return turned === facelets ? { moves: [{ move: last }], state: facelets } : { moves: [], state: facelets, gap: true };
  }

  return {
    feed,
    get refused() {
      return refused;
    },
  };
}
