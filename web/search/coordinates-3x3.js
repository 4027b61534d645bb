// The 3×3 as the two-phase search sees it: in the first phase the corners'
// twists, the edges' flips and which four slots hold the middle-layer edges;
// in the second (the group of U, D, R2, L2, F2, B2) the places of the
// corners, of the eight U/D edges and of the four middle-layer edges. Each
// coordinate numbers its arrangements, and its move table says where each
// turn takes each number. The rows are filled by plain functions called on
// slices of their range: engines optimise plain loops far better than loops
// inside generators.
import * as cubies from '../model/cubie-cube.js';
const { MOVES, permRank, permUnrank } = cubies;

const N_TWIST = 2187;
const N_FLIP = 2048;
const N_SLICE = 495;
const N_PERM8 = 40320;
const N_SPERM = 24;
// The turns that keep a cube in the second phase's group, as move numbers.
const P2_MOVES = [0, 1, 2, 4, 7, 9, 10, 11, 13, 16];
const N_P2 = P2_MOVES.length;

function twistOf(co) {
  let t = 0;
  for (let i = 0; i < 7; i++) t = t * 3 + co[i];
  return t;
}
function flipOf(eo) {
  let f = 0;
  for (let i = 0; i < 11; i++) f = f * 2 + eo[i];
  return f;
}
// Which four slots hold the middle-layer edges (pieces 8..11); 0 when they
// are home.
const binom = (n, k) => {
  if (k < 0 || k > n) return 0;
  let r = 1;
  for (let i = 0; i < k; i++) r = (r * (n - i)) / (i + 1);
  return r;
};
function sliceOf(ep) {
  let a = 0;
  let x = 0;
  for (let j = 11; j >= 0; j--) {
    if (ep[j] >= 8) {
      a += binom(11 - j, x + 1);
      x++;
    }
  }
  return a;
}

function twistRows(table, from, to) {
  const co = new Int8Array(8);
  for (let v = from; v < to; v++) {
    let r = v;
    let sum = 0;
    for (let i = 6; i >= 0; i--) {
      co[i] = r % 3;
      sum += co[i];
      r = (r / 3) | 0;
    }
    co[7] = (3 - (sum % 3)) % 3;
    for (let m = 0; m < 18; m++) {
      const { cp, co: mco } = MOVES[m];
      let n = 0;
      for (let i = 0; i < 7; i++) n = n * 3 + ((co[cp[i]] + mco[i]) % 3);
      table[v * 18 + m] = n;
    }
  }
}

function flipRows(table, from, to) {
  const eo = new Int8Array(12);
  for (let v = from; v < to; v++) {
    let sum = 0;
    for (let i = 10; i >= 0; i--) {
      eo[i] = (v >> (10 - i)) & 1;
      sum += eo[i];
    }
    eo[11] = sum & 1;
    for (let m = 0; m < 18; m++) {
      const { ep, eo: meo } = MOVES[m];
      let n = 0;
      for (let i = 0; i < 11; i++) n = n * 2 + ((eo[ep[i]] + meo[i]) & 1);
      table[v * 18 + m] = n;
    }
  }
}

// Every placement of the four middle-layer edges, by its number.
function sliceTable() {
  const table = new Uint16Array(N_SLICE * 18);
  const ep = new Int8Array(12);
  const turned = new Int8Array(12);
  for (let mask = 0; mask < 4096; mask++) {
    let bits = 0;
    for (let i = 0; i < 12; i++) bits += (mask >> i) & 1;
    if (bits !== 4) continue;
    for (let i = 0; i < 12; i++) ep[i] = (mask >> i) & 1 ? 8 : 0;
    const v = sliceOf(ep);
    for (let m = 0; m < 18; m++) {
      const mep = MOVES[m].ep;
      for (let i = 0; i < 12; i++) turned[i] = ep[mep[i]];
      table[v * 18 + m] = sliceOf(turned);
    }
  }
  return table;
}

// The rank of a permutation of 0..7 (as permRank gives it: each digit
// counts the later values smaller than this one, that is the value less the
// earlier ones smaller), from a bit set of the values already seen.
const POP = Uint8Array.from({ length: 256 }, (_, i) => (i.toString(2).match(/1/g) || []).length);
function rank8(q) {
  let r = 0;
  let seen = 0;
  for (let i = 0; i < 8; i++) {
    const v = q[i];
    r = r * (8 - i) + v - POP[seen & ((1 << v) - 1)];
    seen |= 1 << v;
  }
  return r;
}

// Which four of the eight corner slots hold the U-layer corners (pieces
// 0..3), by a mask of those slots: 70 numbers.
const N_COMB = 70;
const COMB_OF_MASK = new Int8Array(256).fill(-1);
for (let m = 0, n = 0; m < 256; m++) if (POP[m] === 4) COMB_OF_MASK[m] = n++;

// Second phase: the corners' places and the eight U/D edges' places (both
// 8! arrangements), entries from..to-1, and the U corners' slots of each
// corner arrangement. Half and inverse turns of U and D are two or three
// quarter turns, looked up in rows already filled.
const p8 = new Int8Array(8);
const q8 = new Int8Array(8);
const P2_QUARTERS = [0, 5]; // U and D in P2_MOVES; their half and inverse turns follow each
const DERIVED = new Set(P2_QUARTERS.flatMap((k) => [k + 1, k + 2]));
function permTables(t, from, to) {
  for (let v = from; v < to; v++) {
    permUnrank(v, 8, p8);
    let mask = 0;
    for (let i = 0; i < 8; i++) if (p8[i] < 4) mask |= 1 << i;
    t.combOf[v] = COMB_OF_MASK[mask];
    for (let k = 0; k < N_P2; k++) {
      if (DERIVED.has(k)) continue;
      const { cp: mcp, ep: mep } = MOVES[P2_MOVES[k]];
      for (let i = 0; i < 8; i++) q8[i] = p8[mcp[i]];
      t.cpermMove[v * N_P2 + k] = rank8(q8);
      for (let i = 0; i < 8; i++) q8[i] = p8[mep[i]];
      t.epermMove[v * N_P2 + k] = rank8(q8);
    }
  }
}
// The half and inverse turns, once every quarter turn's row is filled.
function permHalves(t) {
  for (const move of [t.cpermMove, t.epermMove])
    for (let v = 0; v < N_PERM8; v++)
      for (const k of P2_QUARTERS) {
        const once = move[v * N_P2 + k];
        const twice = move[once * N_P2 + k];
        move[v * N_P2 + k + 1] = twice;
        move[v * N_P2 + k + 2] = move[twice * N_P2 + k];
      }
}
// Where each phase-two turn takes the U corners' slots.
function combTable(t) {
  const table = new Uint8Array(N_COMB * N_P2);
  const done = new Uint8Array(N_COMB);
  for (let v = 0; v < N_PERM8; v++) {
    const c = t.combOf[v];
    if (done[c]) continue;
    done[c] = 1;
    for (let k = 0; k < N_P2; k++) table[c * N_P2 + k] = t.combOf[t.cpermMove[v * N_P2 + k]];
  }
  return table;
}

// The middle-layer edges' places (4!).
function spermTable() {
  const table = new Uint8Array(N_SPERM * N_P2);
  const p = new Int8Array(4);
  const s = new Int8Array(4);
  for (let v = 0; v < N_SPERM; v++) {
    permUnrank(v, 4, p);
    for (let k = 0; k < N_P2; k++) {
      const mep = MOVES[P2_MOVES[k]].ep;
      for (let i = 0; i < 4; i++) s[i] = p[mep[8 + i] - 8];
      table[v * N_P2 + k] = permRank(s);
    }
  }
  return table;
}

export { N_TWIST, N_FLIP, N_SLICE, N_PERM8, N_SPERM, N_COMB, P2_MOVES, N_P2, twistOf, flipOf, sliceOf, twistRows, flipRows, sliceTable, permTables, permHalves, combTable, spermTable };
