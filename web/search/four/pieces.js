// The 4×4 reduction's pieces: the turns it writes and the groups its phases
// search in, the centres and wings as positions, the two kinds of wing
// position, position sets as 24-bit masks that a turn moves by lookups and
// their ranks, and a sticker state read as the searches see it (centre
// colour masks, wing places, the pairing of the wings) or, once reduced, as
// a 3×3 in the piece model's terms.
import * as cube from '../../model/sticker-cube.js';
import * as cubies from '../../model/cubie-cube.js';
const { geometry, movePerm } = cube;

const MAX_TURNS = 50;
const FAMILIES = ['U', 'R', 'F', 'D', 'L', 'B', 'Uw', 'Rw', 'Fw'];
const AXIS = [0, 1, 2, 0, 1, 2, 0, 1, 2];
const NAMES = [];
for (const f of FAMILIES) NAMES.push(f, f + '2', f + "'");
const N_MOVES = NAMES.length;
const isQuarter = (m) => m % 3 !== 1;
const family = (m) => (m / 3) | 0;
const named = (list) => list.map((n) => NAMES.indexOf(n));

// The turns of each phase, as move numbers: any; the faces' and the wide
// ones halved; U, D, R, L and everything else halved; U, D and everything
// else halved.
const P1_MOVES = [...Array(N_MOVES).keys()];
const P2_MOVES = P1_MOVES.filter((m) => family(m) < 6 || !isQuarter(m));
const P3_MOVES = P2_MOVES.filter((m) => AXIS[family(m)] !== 2 || !isQuarter(m));
const P4_MOVES = P3_MOVES.filter((m) => AXIS[family(m)] === 0 || !isQuarter(m));
const member = (list) => P1_MOVES.map((m) => list.includes(m));
const IN_P2 = member(P2_MOVES);
const IN_P3 = member(P3_MOVES);
const IN_P4 = member(P4_MOVES);

// --- Pieces -------------------------------------------------------------------

const g = geometry(4);
const FACE_OF = (i) => g.stickers[i].f;
const CENTRES = g.pieces.centres;
const CENTRE_AT = new Map(CENTRES.map((s, p) => [s, p]));
// Wings ordered by edge slot (UR UF UL UB DR DF DL DB FR FL BL BR), two per
// slot, so a wing's slot is its position halved; the last eight are the
// middle layer's.
const SLOT_NAMES = ['UR', 'UF', 'UL', 'UB', 'DR', 'DF', 'DL', 'DB', 'FR', 'FL', 'BL', 'BR'];
const WINGS = [];
for (const name of SLOT_NAMES) {
  const faces = [...name].map((ch) => 'URFDLB'.indexOf(ch)).sort().join();
  for (const e of g.pieces.edges) if (e.stickers.map(FACE_OF).sort().join() === faces) WINGS.push(e.stickers);
}
const WING_AT = new Map();
WINGS.forEach((st, p) => st.forEach((s) => WING_AT.set(s, p)));

// Where each turn takes a centre and a wing position.
const CEN_TO = [];
const WING_TO = [];
for (const name of NAMES) {
  const to = movePerm(4, name);
  CEN_TO.push(Int8Array.from(CENTRES, (s) => CENTRE_AT.get(to[s])));
  WING_TO.push(Int8Array.from(WINGS, (st) => WING_AT.get(to[st[0]])));
}

// The kind of each wing position: the turns of phases 2 and 3 but F and B
// quarter turns keep a wing on one of two kinds, one of each in every edge
// slot. A wing belongs to the kind of its home.
const KIND = (() => {
  const moves = named(['U', 'D', 'R', 'L', 'F2', 'B2', 'Uw2', 'Rw2', 'Fw2']).map((m) => WING_TO[m]);
  const kind = new Int8Array(24).fill(-1);
  kind[0] = 0;
  for (let changed = true; changed; ) {
    changed = false;
    for (let p = 0; p < 24; p++) if (kind[p] >= 0) for (const to of moves) if (kind[to[p]] < 0) (kind[to[p]] = kind[p]), (changed = true);
    for (let p = 0; p < 24; p++) if (kind[p] >= 0 && kind[p ^ 1] < 0) (kind[p ^ 1] = 1 - kind[p]), (changed = true);
  }
  for (const to of moves) for (let p = 0; p < 24; p++) if (kind[to[p]] !== kind[p]) throw new Error('4×4 wing kinds are not kept');
  return kind;
})();
const FIRST_KIND = Int8Array.from({ length: 12 }, (_, s) => (KIND[2 * s] === 0 ? 2 * s : 2 * s + 1));
const A_WINGS = [...Array(24).keys()].reduce((m, p) => (KIND[p] === 0 ? m | (1 << p) : m), 0);
const E_WINGS = 0xff << 16;
// Each turn of phase 3 as slot permutations of the two kinds.
const SLOT_TURNS = WING_TO.map((to) => ({
  a: Int8Array.from(FIRST_KIND, (p) => to[p] >> 1),
  b: Int8Array.from(FIRST_KIND, (p) => to[p ^ 1] >> 1),
}));

// Position sets are 24-bit masks; a turn moves a mask by three byte lookups.
function maskTurns(to) {
  const t = new Int32Array(3 * 256);
  for (let j = 0; j < 3; j++)
    for (let b = 0; b < 256; b++) {
      let out = 0;
      for (let k = 0; k < 8; k++) if ((b >> k) & 1) out |= 1 << to[8 * j + k];
      t[j * 256 + b] = out;
    }
  return t;
}
const MASK_TO = CEN_TO.map(maskTurns);
const WMASK_TO = WING_TO.map(maskTurns);
const turnMask = (t, x) => t[x & 255] | t[256 + ((x >> 8) & 255)] | t[512 + ((x >> 16) & 255)];

const faceMask = (faces) => CENTRES.reduce((m, s, p) => (faces.includes(FACE_OF(s)) ? m | (1 << p) : m), 0);
const UD = faceMask([0, 3]);
const RL = faceMask([1, 4]);
const FB = faceMask([2, 5]);

// Ranks of the 4-subsets of the 8 positions of one axis: a direct table
// over the axis's own bits.
function axisRanker(set) {
  const pos = [];
  for (let p = 0; p < 24; p++) if ((set >> p) & 1) pos.push(p);
  const rank = new Int8Array(256).fill(-1);
  const list = [];
  for (let x = 0; x < 256; x++) {
    let k = 0;
    for (let b = x; b; b &= b - 1) k++;
    if (k !== 4) continue;
    rank[x] = list.length;
    list.push(pos.reduce((m, p, i) => ((x >> i) & 1 ? m | (1 << p) : m), 0));
  }
  const gather = new Int32Array(3 * 256);
  for (let j = 0; j < 3; j++)
    for (let b = 0; b < 256; b++) {
      let out = 0;
      for (let k = 0; k < 8; k++) if ((b >> k) & 1 && (set >> (8 * j + k)) & 1) out |= 1 << pos.indexOf(8 * j + k);
      gather[j * 256 + b] = out;
    }
  return { index: (x) => rank[turnMask(gather, x)], list };
}
const udAxis = axisRanker(UD);
const rlAxis = axisRanker(RL);
const fbAxis = axisRanker(FB);
// The cube turned about its URF–DBL diagonal (U to R, R to F, F to U), as
// where each sticker goes and what each face becomes. It takes the turns
// onto one another and keeps the down-back-left corner.
const DIAGONAL = (() => {
  const x = movePerm(4, 'x');
  const y = movePerm(4, 'y');
  return Int16Array.from(x, (i) => y[i]);
})();
const FACE_TURNED = [1, 2, 0, 4, 5, 3];
// So how far the F/B colours are from their axis is what the U/D table
// says of their mask turned F onto U.
const FB_TO_UD = maskTurns(Int8Array.from(CENTRES, (s) => CENTRE_AT.get(DIAGONAL[s])));
const ALL_CENTRES = (1 << 24) - 1;
// Phase 3's centres: yellow among the U/D positions, orange among R/L, green among F/B.
const code3 = (u, r, f) => (udAxis.index(u) * 70 + rlAxis.index(r)) * 70 + fbAxis.index(f);

// k-subsets of the 24 positions, ranked in the combinatorial number system
// (the order of their masks as numbers), a byte at a time.
const binom = (n, k) => {
  if (k < 0 || k > n) return 0;
  let r = 1;
  for (let i = 0; i < k; i++) r = (r * (n - i)) / (i + 1);
  return r;
};
const RANK24 = new Int32Array(3 * 256 * 25);
for (let j = 0; j < 3; j++)
  for (let b = 0; b < 256; b++)
    for (let c = 0; c <= 24; c++) {
      let r = 0;
      let k = c;
      for (let t = 0; t < 8; t++) if ((b >> t) & 1) r += binom(8 * j + t, ++k);
      RANK24[(j * 256 + b) * 25 + c] = r;
    }
const POP8 = Uint8Array.from({ length: 256 }, (_, b) => [...Array(8).keys()].filter((k) => (b >> k) & 1).length);
function rank24(x) {
  const b0 = x & 255;
  const b1 = (x >> 8) & 255;
  const c1 = POP8[b0];
  return RANK24[b0 * 25] + RANK24[(256 + b1) * 25 + c1] + RANK24[(512 + ((x >> 16) & 255)) * 25 + c1 + POP8[b1]];
}
// Every k-subset by rank: the next mask of as many bits, in numeric order.
function subsets(k) {
  const list = new Int32Array(binom(24, k));
  let x = (1 << k) - 1;
  for (let i = 0; i < list.length; i++) {
    list[i] = x;
    const c = x & -x;
    const r = x + c;
    x = (((r ^ x) >>> 2) / c) | r;
  }
  return list;
}

// --- The cube as the searches see it -------------------------------------------

// A wing is known by its two colours in the order its position lists them,
// a corner by its three colours in any order.
const WING_HOME = new Map(WINGS.map((st, w) => [FACE_OF(st[0]) * 6 + FACE_OF(st[1]), w]));
const CORNER_HOME = new Map(g.pieces.corners.map((st, k) => [st.reduce((m, i) => m | (1 << FACE_OF(i)), 0), k]));

// Centres as six colour masks, wing w at pos[w], the corners' arrangement's parity.
// Read at every step of a reduction, so kept to plain loops.
function readState(stickers) {
  const c = [0, 0, 0, 0, 0, 0];
  for (let p = 0; p < CENTRES.length; p++) c[stickers[CENTRES[p]]] |= 1 << p;
  const pos = new Int8Array(24);
  for (let p = 0; p < 24; p++) {
    const st = WINGS[p];
    const w = WING_HOME.get(stickers[st[0]] * 6 + stickers[st[1]]);
    if (w === undefined) throw new Error('not a 4×4 wing');
    pos[w] = p;
  }
  const cp = g.pieces.corners.map((st) => {
    const k = CORNER_HOME.get(st.reduce((m, i) => m | (1 << stickers[i]), 0));
    return k === undefined ? -1 : k;
  });
  // Anything the turns cannot make would send the searches on for ever.
  if (new Set(pos).size !== 24) throw new Error('not a 4×4: a wing appears twice');
  if (cp.includes(-1) || new Set(cp).size !== 8) throw new Error('not a 4×4: a corner is missing');
  if (c.some((m) => POP8[m & 255] + POP8[(m >> 8) & 255] + POP8[(m >> 16) & 255] !== 4)) throw new Error('not a 4×4: centres are not four of each colour');
  return { c, pos, cornerParity: cubies.permParity(cp), wingParity: cubies.permParity(pos) };
}

function maskOf(pos, wings) {
  let m = 0;
  for (let w = 0; w < 24; w++) if ((wings >> w) & 1) m |= 1 << pos[w];
  return m;
}
// Phase 3's goal asks this at every cube its tables call done, so it fills
// the same arrays each time.
const PAIRING = { pu: new Int8Array(8), pe: new Int8Array(4) };
const pairingAt = new Int8Array(24);
function pairingOf(pos) {
  const at = pairingAt;
  for (let w = 0; w < 24; w++) at[pos[w]] = w;
  const { pu, pe } = PAIRING;
  for (let t = 0; t < 8; t++) pu[t] = pos[at[FIRST_KIND[t]] ^ 1] >> 1;
  for (let t = 0; t < 4; t++) pe[t] = (pos[at[FIRST_KIND[t + 8]] ^ 1] >> 1) - 8;
  return PAIRING;
}
// The middle layer's pairing is one phase 3 can finish: the identity or
// two swaps that between them move every slot (with the wings' arrangement
// even, the U/D layers' part then comes out even too).

// A reduced 4×4 read as a 3×3 in the piece model's terms.
const CORNER_NAMES = ['URF', 'UFL', 'ULB', 'UBR', 'DFR', 'DLF', 'DBL', 'DRB'];
function cubieOf(stickers) {
  const F = 'URFDLB';
  const out = { cp: [], co: [], ep: [], eo: [] };
  const same = (a, b) => a.length === b.length && [...a].every((x) => b.includes(x));
  // Colours read in the slot's name order, which runs clockwise.
  for (const st of g.pieces.corners) {
    const at = new Map(st.map((s) => [F[FACE_OF(s)], s]));
    const slot = CORNER_NAMES.findIndex((n) => [...n].every((ch) => at.has(ch)));
    const colours = [...CORNER_NAMES[slot]].map((ch) => F[stickers[at.get(ch)]]).join('');
    out.cp[slot] = CORNER_NAMES.findIndex((n) => same(n, colours));
    out.co[slot] = [...colours].findIndex((ch) => ch === 'U' || ch === 'D');
  }
  // The slot's first-named face holds the reference sticker.
  SLOT_NAMES.forEach((name, slot) => {
    const st = WINGS[2 * slot];
    const ref = st.findIndex((s) => F[FACE_OF(s)] === name[0]);
    const colours = st.map((s) => F[stickers[s]]);
    const piece = SLOT_NAMES.findIndex((n) => same(n, colours.join('')));
    out.ep[slot] = piece;
    out.eo[slot] = colours[ref] === SLOT_NAMES[piece][0] ? 0 : 1;
  });
  return out;
}


export {
  MAX_TURNS, FAMILIES, AXIS, NAMES, N_MOVES, isQuarter, family, named,
  P1_MOVES, P2_MOVES, P3_MOVES, P4_MOVES, IN_P2, IN_P3, IN_P4,
  g, FACE_OF, CENTRES, CENTRE_AT, SLOT_NAMES, WINGS, WING_AT, CEN_TO, WING_TO,
  KIND, FIRST_KIND, A_WINGS, E_WINGS, SLOT_TURNS, maskTurns, MASK_TO, WMASK_TO, turnMask,
  faceMask, UD, RL, FB, udAxis, rlAxis, fbAxis, DIAGONAL, FACE_TURNED, FB_TO_UD, ALL_CENTRES, code3,
  binom, rank24, POP8, subsets, readState, maskOf, pairingOf, cubieOf,
};
