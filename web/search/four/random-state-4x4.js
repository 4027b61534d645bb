// Random-state 4×4 scrambles: a cube drawn with every state equally likely
// (the down-back-left corner held still, so each position counts once
// whatever way the cube is held; centres of one colour are alike, so two
// states that differ only by swapping them are one state), solved by
// reduction, the scramble being that solution read backwards. Turns: the six
// faces and the wide Uw, Rw, Fw, each a quarter turn either way or a half
// turn, as competition scrambles are written.
//
// Four reduction phases, each an IDA* search in a group that keeps what the
// phases before settled, each guided by tables exact for the parts of its
// goal they cover:
//   1. every centre onto its axis (yellow/white on U/D, orange/red on R/L)
//      and the wings' arrangement even (any turn). Tables: where the U/D and
//      the R/L colours are, C(24,8) each.
//   2. every wing onto its kind of position (two kinds, one of each in every
//      edge slot: the turns of the later phases keep a wing on its kind) and
//      the green centres into an arrangement phase 4 reaches (the faces'
//      turns and halved wide ones). Which wing of each edge counts as the
//      first kind is free, so the search starts from the few choices the
//      kinds' table (C(24,12)) puts nearest.
//   3. the wings of four edges, whichever four are nearest, into the middle
//      layer, paired in a way phase 4 can finish (one in six), and the
//      orange centres into an arrangement phase 4 reaches (U, D, R, L and
//      everything else halved). Table: the middle layer, C(24,8).
//   4. centres home and edges paired, with the corners' and edges' parities
//      alike, in the group of U and D turns with everything else halved. The
//      pairing is a permutation of slots (which slot holds the partner of the
//      first-kind wing in each slot) that these turns move by slot
//      permutations alone, 8!·4! values, times the parity bit: its table is
//      exact, and so is the centres' (70³).
// Then the 3×3 that remains, by the two-phase search of two-phase-3x3.js,
// given what is left of 50 turns and its nodes shared among six views of the
// cube (three axes, each inverted), any of which may find a short solution
// the others miss.
//
// The reductions are looked for in three views of the 4×4 too: the cube
// turned about its URF–DBL diagonal maps the turns onto one another and
// keeps the down-back-left corner, so each view is the same problem with
// other reductions. Several solutions of each phase are tried; the last
// phase never looks past the shortest reduction found so far (only the
// shortest get a 3×3 search). The reductions are sorted, shortest first,
// and the search stops at the first whole solution within 50 turns. A
// reduction takes about 30 turns and the 3×3 about 20, so the search can
// run out of nodes first (one cube in four). Then the reductions that leave
// the 3×3 enough turns are searched again, longer; then more of the first
// phase's solutions, and both searches on the reductions they make, in
// rounds that double their nodes until a whole solution is within 50
// (more than one round for about one cube in twenty-five).
//
// The distance tables (about 7 MiB) take about 1.5 s of processor time to
// build: they ship ready-made in tables4.bin, which the page's worker
// (scramble4-worker.js) fetches and hands to loadTables4; it then makes only
// the small rest and searches there.
import * as cube from '../../model/sticker-cube.js';
import * as cubies from '../../model/cubie-cube.js';
import * as s3 from '../two-phase-3x3.js';
const { geometry, movePerm, solvedState, applyMoves, sameState, simplify, invertMoves } = cube;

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

// --- Tables -------------------------------------------------------------------

// Distance from the goals of every coordinate, breadth first; once the
// layer being reached is most of what is left, each unreached coordinate
// looks for a neighbour in the layer instead (the turn sets hold every
// turn's inverse). `next(i, m)`: coordinate i after turn m.
function* walk(size, goals, moves, next) {
  const dist = new Uint8Array(size).fill(255);
  for (const i of goals) dist[i] = 0;
  let reached = goals.length;
  let layer = goals.length;
  for (let d = 0; layer; d++) {
    const backward = size - reached < layer * 4;
    let found = 0;
    for (let i0 = 0; i0 < size; i0 += 16384) {
      const i1 = Math.min(size, i0 + 16384);
      if (backward) {
        for (let i = i0; i < i1; i++) {
          if (dist[i] !== 255) continue;
          for (const m of moves)
            if (dist[next(i, m)] === d) {
              dist[i] = d + 1;
              found++;
              break;
            }
        }
      } else {
        for (let i = i0; i < i1; i++) {
          if (dist[i] !== d) continue;
          for (const m of moves) {
            const j = next(i, m);
            if (dist[j] === 255) {
              dist[j] = d + 1;
              found++;
            }
          }
        }
      }
      yield;
    }
    reached += found;
    layer = found;
  }
  return dist;
}

function* maskWalk(k, goal, moves, maskTo) {
  const list = subsets(k);
  return yield* walk(list.length, [rank24(goal)], moves, (i, m) => rank24(turnMask(maskTo[m], list[i])));
}

let tables = null;
let building = null;
// The distance tables, when given ready-made (loadTables4): the walks that
// make them take most of the start's processor time.
let given = null;

// The distance tables in the order the shipped file holds them, with their sizes.
const SHIPPED = [
  ['udAxis', 735471],
  ['rlAxis', 735471],
  ['centres', 343000],
  ['fb', 70],
  ['rl', 70],
  ['kinds', 2704156],
  ['middle', 735471],
  ['pairing', 1935360],
];

function* buildAll() {
  const T = {};
  const use = function* (name, make) {
    T[name] = given ? given[name] : yield* make();
    return T[name];
  };
  yield* use('udAxis', () => maskWalk(8, UD, P1_MOVES, MASK_TO));
  yield* use('rlAxis', () => maskWalk(8, RL, P1_MOVES, MASK_TO));

  // Phase 4's centres, then the R/L and F/B arrangements it can solve (its
  // reach is every U/D part with 12 R/L and 12 F/B parts): phase 2 brings
  // the F/B part there, phase 3 the R/L part.
  const l70 = [udAxis.list, rlAxis.list, fbAxis.list];
  const split = (i) => [l70[0][(i / 4900) | 0], l70[1][((i / 70) | 0) % 70], l70[2][i % 70]];
  yield* use('centres', () =>
    walk(70 * 70 * 70, [code3(faceMask([0]), faceMask([1]), faceMask([2]))], P4_MOVES, (i, m) => {
      const [u, r, f] = split(i);
      return code3(turnMask(MASK_TO[m], u), turnMask(MASK_TO[m], r), turnMask(MASK_TO[m], f));
    }),
  );
  const rlGoals = new Set();
  const fbGoals = new Set();
  for (let i = 0; i < T.centres.length; i++)
    if (T.centres[i] !== 255) {
      rlGoals.add(((i / 70) | 0) % 70);
      fbGoals.add(i % 70);
    }
  yield* use('fb', () => walk(70, [...fbGoals], P2_MOVES, (i, m) => fbAxis.index(turnMask(MASK_TO[m], l70[2][i]))));
  yield* use('rl', () => walk(70, [...rlGoals], P3_MOVES, (i, m) => rlAxis.index(turnMask(MASK_TO[m], l70[1][i]))));
  yield* use('kinds', () => maskWalk(12, A_WINGS, P2_MOVES, WMASK_TO));
  yield* use('middle', () => maskWalk(8, E_WINGS, P3_MOVES, WMASK_TO));
  // The pairing P (the partner of the wing in slot s's first-kind position
  // sits in slot P(s)) moves as P' = b∘P∘a⁻¹ for the turn's slot
  // permutations a and b of the two kinds; the U/D layers' part (8!) and the
  // middle layer's (4!) apart, and a bit: whether the corners' arrangement
  // and the first-kind wings' slots differ in parity.
  const nd = P4_MOVES.length;
  const udMove = new Int32Array(40320 * nd);
  const eMove = new Int32Array(24 * nd);
  const toggle = new Uint8Array(nd);
  const p = new Int8Array(8);
  const q = new Int8Array(8);
  for (let k = 0; k < nd; k++) {
    const m = P4_MOVES[k];
    const { a, b } = SLOT_TURNS[m];
    toggle[k] = (isQuarter(m) ? 1 : 0) ^ cubies.permParity(a);
    const aInv = new Int8Array(12);
    for (let t = 0; t < 12; t++) aInv[a[t]] = t;
    for (let r = 0; r < 40320; r++) {
      cubies.permUnrank(r, 8, p);
      for (let t = 0; t < 8; t++) q[t] = b[p[aInv[t]]];
      udMove[r * nd + k] = cubies.permRank(q);
    }
    const p4 = new Int8Array(4);
    const q4 = new Int8Array(4);
    for (let r = 0; r < 24; r++) {
      cubies.permUnrank(r, 4, p4);
      for (let t = 0; t < 4; t++) q4[t] = b[p4[aInv[t + 8] - 8] + 8] - 8;
      eMove[r * nd + k] = cubies.permRank(q4);
    }
    yield;
  }
  Object.assign(T, { udMove, eMove, toggle });
  yield* use('pairing', () =>
    walk(40320 * 24 * 2, [0], [...Array(nd).keys()], (i, k) => {
      const x = i & 1;
      const u = (i / 48) | 0;
      const e = (i >> 1) % 24;
      return ((udMove[u * nd + k] * 24 + eMove[e * nd + k]) << 1) | (x ^ toggle[k]);
    }),
  );
  tables = T;
}

// The shipped file (scripts/make-scramble4-tables.mjs writes it): the
// distance tables above, two entries a byte (low half first), 15 standing
// for "never" (255 in the tables; no distance reaches 15). Half the size of
// the tables, a few milliseconds to unpack.
const NEVER = 15;
function packTables(T) {
  const total = SHIPPED.reduce((n, [, size]) => n + size, 0);
  const out = new Uint8Array((total + 1) >> 1);
  let at = 0;
  for (const [name, size] of SHIPPED) {
    const t = T[name];
    if (t.length !== size) throw new Error(`4×4 table ${name}: ${t.length} entries, not ${size}`);
    for (let i = 0; i < size; i++, at++) {
      const v = t[i] === 255 ? NEVER : t[i];
      if (v > NEVER) throw new Error(`4×4 table ${name}: distance ${v} does not fit`);
      out[at >> 1] |= at & 1 ? v << 4 : v;
    }
  }
  return out;
}

// Takes the shipped file's bytes (an ArrayBuffer or a typed array) before
// the tables are built; the build then makes only the small rest. A file of
// the wrong size is refused and the tables built as ever.
function loadTables(bytes) {
  const b = bytes instanceof Uint8Array ? bytes : new Uint8Array(bytes.buffer ?? bytes, bytes.byteOffset ?? 0, bytes.byteLength);
  const total = SHIPPED.reduce((n, [, size]) => n + size, 0);
  if (b.length !== (total + 1) >> 1) throw new Error(`4×4 tables file: ${b.length} bytes, not ${(total + 1) >> 1}`);
  const out = {};
  let at = 0;
  for (const [name, size] of SHIPPED) {
    const t = new Uint8Array(size);
    for (let i = 0; i < size; i++, at++) {
      const v = at & 1 ? b[at >> 1] >> 4 : b[at >> 1] & 15;
      t[i] = v === NEVER ? 255 : v;
    }
    out[name] = t;
  }
  if (!building && !tables) given = out;
}

// Every table built here, none taken from the file: what the file must hold.
function buildShipped() {
  const T = { ...runUntil(buildFresh()).value };
  return packTables(T);
}
function* buildFresh() {
  const keep = given;
  const keepTables = tables;
  given = null;
  yield* buildAll();
  const T = tables;
  given = keep;
  tables = keepTables;
  return T;
}

const now = () => (globalThis.performance ? performance.now() : Date.now());

function runUntil(gen, deadline = Infinity) {
  for (;;) {
    const r = gen.next();
    if (r.done || now() >= deadline) return r;
  }
}

// Advances the table build until the deadline; true once the tables exist.
function prepare(deadline = Infinity) {
  if (tables) return true;
  if (!building) building = buildAll();
  runUntil(building, deadline);
  return tables !== null;
}
const ready = () => tables !== null;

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

// --- Search -------------------------------------------------------------------

// Turns of one family never follow each other, and turns on one axis only
// in one order: they commute, so the other orders are the same cubes.
const follows = (f, last) => last < 0 || (f !== last && (AXIS[f] !== AXIS[last] || f > last));

// Every solution of a phase, shortest first, up to `depthMax` turns: the
// caller's visit(path) answers true to stop. A solution whose last turn
// belongs to the next phase's group is skipped: without it the cube was
// already at this phase's goal, one turn sooner. Nodes are counted in
// budget.nodes so a caller can stop a search that runs too long; with
// budget.untilFound, running out stops it only once it has found a solution
// (a search that must give one goes on from where it is, rather than
// starting again without a limit).
//
// A phase's state is W numbers; the search keeps one per depth in a flat
// array (turn(a, from, m, to) writes the state after m at `to`; h and goal
// read one at an offset), so it makes no garbage however long it runs.
// A phase may instead give within(a, from, m, to, depth): the turn, true
// when the state it makes is nearer than `depth`. Most turns are cut off
// there, and the cheapest table usually says so before the rest is worked
// out: the same search, with less work per turn.
function phaseSearch(phase, start, depthMin, depthMax, budget, visit) {
  const { W, moves, h, turn, goal, nextGroup } = phase;
  const within = phase.within ?? ((a, o, m, t, depth) => (turn(a, o, m, t), h(a, t) < depth));
  const a = new Int32Array((depthMax + 1) * W);
  a.set(start);
  const path = new Int8Array(depthMax + 1);
  let stop = false;
  function dfs(n, depth, last) {
    const o = n * W;
    if (depth === 0) {
      if (n && nextGroup[path[n - 1]]) return;
      if (!goal(a, o, path, n)) return;
      budget.found = (budget.found ?? 0) + 1;
      if (visit(Array.from(path.subarray(0, n)))) stop = true;
      return;
    }
    for (let i = 0; i < moves.length; i++) {
      const m = moves[i];
      const f = FAMILY[m];
      if (!follows(f, last)) continue;
      if (--budget.nodes < 0 && spent(budget)) {
        stop = true;
        return;
      }
      if (!within(a, o, m, o + W, depth)) continue;
      path[n] = m;
      dfs(n + 1, depth - 1, f);
      if (stop) return;
    }
  }
  for (let depth = Math.max(depthMin, h(a, 0)); depth <= depthMax && !stop; depth++) dfs(0, depth, -1);
}
const FAMILY = Int8Array.from({ length: N_MOVES }, (_, m) => family(m));
const spent = (budget) => budget.nodes <= 0 && !(budget.untilFound && !budget.found);

// Several starts of one phase (the same cube, told apart by the choices
// below), searched together depth by depth, so that the shortest solutions
// of any of them come first.
function searchStarts(phase, starts, depthMax, budget, visit) {
  let stop = false;
  const see = (path) => (stop = visit(path));
  const hs = starts.map((s) => phase.h(s, 0));
  for (let depth = Math.min(...hs); depth <= depthMax && !stop && !spent(budget); depth++)
    for (let i = 0; i < starts.length; i++) {
      if (hs[i] > depth) continue;
      phaseSearch(phase, starts[i], depth, depth, budget, see);
      if (stop || spent(budget)) break;
    }
}

// Phase 1: the U/D and R/L colours' masks and the wings' parity.
function phase1(T, st, depthMax, budget, visit) {
  // The F/B colours are wherever the others are not: a third bound, free of
  // a table of its own.
  const fb = (ud, rl) => T.udAxis[rank24(turnMask(FB_TO_UD, ALL_CENTRES & ~(ud | rl)))];
  const h = (a, o) => Math.max(T.udAxis[rank24(a[o])], T.rlAxis[rank24(a[o + 1])], fb(a[o], a[o + 1]));
  const phase = {
    W: 3,
    moves: P1_MOVES,
    h,
    turn: (a, o, m, t) => {
      a[t] = turnMask(MASK_TO[m], a[o]);
      a[t + 1] = turnMask(MASK_TO[m], a[o + 1]);
      a[t + 2] = a[o + 2] ^ (family(m) >= 6 && isQuarter(m) ? 1 : 0);
    },
    within: (a, o, m, t, depth) => {
      const ud = turnMask(MASK_TO[m], a[o]);
      if (T.udAxis[rank24(ud)] >= depth) return false;
      const rl = turnMask(MASK_TO[m], a[o + 1]);
      if (T.rlAxis[rank24(rl)] >= depth) return false;
      if (fb(ud, rl) >= depth) return false;
      a[t] = ud;
      a[t + 1] = rl;
      a[t + 2] = a[o + 2] ^ (family(m) >= 6 && isQuarter(m) ? 1 : 0);
      return true;
    },
    goal: (a, o) => h(a, o) === 0 && a[o + 2] === 0,
    nextGroup: IN_P2,
  };
  searchStarts(phase, [Int32Array.of(st.c[0] | st.c[3], st.c[1] | st.c[4], st.wingParity)], depthMax, budget, visit);
}

// The few choices (wing sets, by their masks of positions) that `table`
// puts nearest its goal, nearest first and in the choices' order among
// equals (a table's distances are small: counted, not sorted).
function nearest(pos, choices, table, count) {
  const masks = choices.map((wings) => maskOf(pos, wings));
  const ds = masks.map((mask) => table[rank24(mask)]);
  const out = [];
  for (let d = 0; out.length < count && d <= 255; d++)
    for (let i = 0; i < masks.length && out.length < count; i++) if (ds[i] === d) out.push({ mask: masks[i], d });
  return out;
}

// Phases 2 and 3 follow a mask of wing positions and one colour's centres,
// each bounded by a table (wings by the mask's rank, centres by their
// arrangement on one axis).
const wingsAndCentres = (wingTable, centreTable, axis) => ({
  turn: (a, o, m, t) => {
    a[t] = turnMask(WMASK_TO[m], a[o]);
    a[t + 1] = turnMask(MASK_TO[m], a[o + 1]);
  },
  within: (a, o, m, t, depth) => {
    const w = turnMask(WMASK_TO[m], a[o]);
    if (wingTable[rank24(w)] >= depth) return false;
    const c = turnMask(MASK_TO[m], a[o + 1]);
    if (centreTable[axis.index(c)] >= depth) return false;
    a[t] = w;
    a[t + 1] = c;
    return true;
  },
});

// Phase 2: the wings onto their kinds, the green centres into an
// arrangement phase 4 can solve.
// Which wing of each edge counts as the first kind's is ours to choose: a
// pair has one wing of each kind, whichever way round (the other way round
// it is an edge flipped in place, which the 3×3 search solves).
// An even number of edges flipped keeps the pairing's arrangement even, as
// phase 4 needs (the wings' arrangement is even).
const LABELLINGS = [];
for (let x = 0; x < 4096; x++) {
  let flips = 0;
  for (let b = x; b; b &= b - 1) flips++;
  if (flips % 2 === 0) LABELLINGS.push([...Array(12).keys()].reduce((m, d) => m | (1 << (2 * d + (((x >> d) & 1) ^ (KIND[2 * d] === 0 ? 0 : 1)))), 0));
}
function phase2(T, st, depthMax, budget, visit, choices = 6) {
  const h = (a, o) => Math.max(T.kinds[rank24(a[o])], T.fb[fbAxis.index(a[o + 1])]);
  const phase = {
    W: 2,
    moves: P2_MOVES,
    h,
    ...wingsAndCentres(T.kinds, T.fb, fbAxis),
    goal: (a, o) => h(a, o) === 0,
    nextGroup: IN_P3,
  };
  const starts = nearest(st.pos, LABELLINGS, T.kinds, choices).map((l) => Int32Array.of(l.mask, st.c[2]));
  searchStarts(phase, starts, depthMax, budget, visit);
}

// Phase 3: the wings of four edges (whichever four are nearest) into the
// middle layer, paired in a way phase 4 can finish; the orange centres into
// an arrangement it can solve.
const DEDGE_FOURS = [];
for (let x = 0; x < 1 << 12; x++) {
  let k = 0;
  for (let b = x; b; b &= b - 1) k++;
  if (k === 4) DEDGE_FOURS.push([...Array(12).keys()].reduce((m, d) => ((x >> d) & 1 ? m | (3 << (2 * d)) : m), 0));
}
function phase3(T, st, depthMax, budget, visit, choices = 6) {
  const h = (a, o) => Math.max(T.middle[rank24(a[o])], T.rl[rlAxis.index(a[o + 1])]);
  const phase = {
    W: 2,
    moves: P3_MOVES,
    h,
    ...wingsAndCentres(T.middle, T.rl, rlAxis),
    goal: (a, o, path, n) => {
      if (h(a, o) !== 0) return false;
      const pos = scratchPos;
      pos.set(st.pos);
      for (let i = 0; i < n; i++) {
        const to = WING_TO[path[i]];
        for (let w = 0; w < 24; w++) pos[w] = to[pos[w]];
      }
      return T.pairing[pairingIndex(pos, 0)] !== 255;
    },
    nextGroup: IN_P4,
  };
  const starts = nearest(st.pos, DEDGE_FOURS, T.middle, choices).map((e) => Int32Array.of(e.mask, st.c[1]));
  searchStarts(phase, starts, depthMax, budget, visit);
}

// The pairing's index, with the parity bit x.
function pairingIndex(pos, x) {
  const { pu, pe } = pairingOf(pos);
  return ((cubies.permRank(pu) * 24 + cubies.permRank(pe)) << 1) | x;
}
const scratchPos = new Int8Array(24);

// Phase 4: centres and pairing, both exact; the first `count` solutions
// found, shortest first.
function phase4(T, st, budget, count = 1, depthMax = 30) {
  const nd = P4_MOVES.length;
  // The edge in each slot is the one whose wing holds its first-kind position.
  const at = new Int8Array(24);
  for (let w = 0; w < 24; w++) at[st.pos[w]] = w;
  const x = st.cornerParity ^ cubies.permParity(Array.from(FIRST_KIND, (p) => at[p] >> 1));
  const h = (a, o) => Math.max(T.centres[code3(a[o], a[o + 1], a[o + 2])], T.pairing[a[o + 3]]);
  const start = Int32Array.of(st.c[0], st.c[1], st.c[2], pairingIndex(st.pos, x));
  if (h(start, 0) === 255) throw new Error('4×4 reduction: the last phase cannot finish this cube');
  const K = new Int8Array(N_MOVES);
  P4_MOVES.forEach((m, k) => (K[m] = k));
  const phase = {
    W: 4,
    moves: P4_MOVES,
    h,
    turn: (a, o, m, t) => {
      const k = K[m];
      const p = a[o + 3];
      const u = (p / 48) | 0;
      const e = (p >> 1) % 24;
      const mt = MASK_TO[m];
      a[t] = turnMask(mt, a[o]);
      a[t + 1] = turnMask(mt, a[o + 1]);
      a[t + 2] = turnMask(mt, a[o + 2]);
      a[t + 3] = ((T.udMove[u * nd + k] * 24 + T.eMove[e * nd + k]) << 1) | ((p & 1) ^ T.toggle[k]);
    },
    within: (a, o, m, t, depth) => {
      const k = K[m];
      const p = a[o + 3];
      const q = ((T.udMove[((p / 48) | 0) * nd + k] * 24 + T.eMove[((p >> 1) % 24) * nd + k]) << 1) | ((p & 1) ^ T.toggle[k]);
      if (T.pairing[q] >= depth) return false;
      const mt = MASK_TO[m];
      const u = turnMask(mt, a[o]);
      const r = turnMask(mt, a[o + 1]);
      const f = turnMask(mt, a[o + 2]);
      if (T.centres[code3(u, r, f)] >= depth) return false;
      a[t] = u;
      a[t + 1] = r;
      a[t + 2] = f;
      a[t + 3] = q;
      return true;
    },
    goal: (a, o) => h(a, o) === 0,
    nextGroup: P1_MOVES.map(() => false),
  };
  const found = [];
  searchStarts(phase, [start], depthMax, budget, (path) => found.push(path) >= count);
  return found;
}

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

// --- Drawing ------------------------------------------------------------------

function shuffle(list, random) {
  for (let i = list.length - 1; i > 0; i--) {
    const j = Math.floor(random() * (i + 1));
    [list[i], list[j]] = [list[j], list[i]];
  }
  return list;
}

// Every state with the down-back-left corner home equally likely: the other
// seven corners in any places, twists summing to a whole turn; the 24 wings
// in any places (a wing cannot turn in its place); the 24 centres in any
// places, all arrangements of their colours equally likely. These are
// exactly the 4×4's positions, one for each way of holding the cube.
function drawState(random) {
  const st = solvedState(4);
  const corners = g.pieces.corners;
  const dbl = corners.findIndex((c) => c.map(FACE_OF).sort().join() === '3,4,5');
  const others = [...corners.keys()].filter((i) => i !== dbl);
  const perm = shuffle(others.slice(), random);
  let sum = 0;
  others.forEach((slot, k) => {
    const twist = k < 6 ? Math.floor(random() * 3) : (3 - (sum % 3)) % 3;
    sum += twist;
    const home = corners[perm[k]].map(FACE_OF);
    corners[slot].forEach((s, i) => (st[s] = home[(i + twist) % 3]));
  });
  const wings = shuffle([...Array(24).keys()], random);
  WINGS.forEach((stickers, p) => {
    const home = WINGS[wings[p]].map(FACE_OF);
    stickers.forEach((s, i) => (st[s] = home[i]));
  });
  const colours = shuffle(CENTRES.map(FACE_OF), random);
  CENTRES.forEach((s, p) => (st[s] = colours[p]));
  return st;
}

// --- Solving ------------------------------------------------------------------

// The cube seen turned about the diagonal v times (0..2): the same problem,
// whose searches find other reductions; the shortest of any view will do.
// A view's turns are turns of the cube itself once their faces are named back.
function viewOf(stickers, v) {
  let s = stickers;
  for (let k = 0; k < v; k++) {
    const out = new Uint8Array(s.length);
    for (let i = 0; i < s.length; i++) out[DIAGONAL[i]] = FACE_TURNED[s[i]];
    s = out;
  }
  return s;
}
const FACE_LETTERS = 'URFDLB';
const FACE_BACK = FACE_LETTERS.split('').map((_, f) => FACE_TURNED.indexOf(f));
const fromView = (moves, v) =>
  moves.map((m) => {
    let f = FACE_LETTERS.indexOf(m[0]);
    for (let k = 0; k < v; k++) f = FACE_BACK[f];
    return FACE_LETTERS[f] + m.slice(1);
  });

// How many solutions of each reduction phase are tried, and the search nodes
// each phase may spend per cube it starts from; then the 3×3 search's nodes
// per reduction and in all. Counted in nodes, not time, so a seeded run
// gives the same scramble on any machine.
const TRIES = [8, 3, 3, 2];
const NODES = [2000000, 200000, 150000, 300000];
const NODES_3X3 = 300000;
const VIEWS_3X3 = 6;
const VIEWS_4X4 = 3;
const NODES_3X3_ALL = 3000000;
// A 3×3 is seldom solved in fewer turns than this within the nodes given:
// reductions too long to leave it that many are not tried.
const SHORT_3X3 = 17;
// Where the first 3×3 searches found nothing, reductions leaving it at
// least this many turns get a longer one.
const LIKELY_3X3 = 19;
const NODES_3X3_AGAIN = 2000000;
const NODES_3X3_AGAIN_ALL = 8000000;
// Where still nothing is within 50: this many more of the first phase's
// solutions in each view, with the nodes for them, in rounds that double
// both up to MAX_SCALE times the first.
const MORE_TRIES = 16;
const MORE_NODES = 4500000;
const MAX_SCALE = 32;

const turnNames = (path) => path.map((m) => NAMES[m]);

// Solves a 4×4 sticker state (home-held: the down-back-left corner home),
// as a generator that pauses between the pieces of its search; the turns end
// on the solved cube, at most 50 of them.
function* solveJob(stickers) {
  while (!prepare(0)) yield;
  const T = tables;
  const phases = [phase1, phase2, phase3];
  // Every reduction the phases' first solutions make, as turn names and the
  // 3×3 left.
  const reductions = [];
  let shortest = Infinity;
  // `again`: the first phase's solutions after the first `again`, as many
  // more as MORE_TRIES, with the nodes that takes, both times `scale`.
  function* from(k, state, names, view, again = 0, scale = 1) {
    if (k === 3) {
      const st = readState(state);
      // A reduction longer than the shortest so far would seldom get a 3×3
      // search (they go shortest first): the last phase does not look that
      // far. Until there is one reduction, each phase goes on until it finds one.
      const reach = reductions.length ? shortest - names.length : 30;
      const last = phase4(T, st, { nodes: NODES[3], untilFound: !reductions.length }, TRIES[3], reach);
      for (const p4 of last) {
        const turns = simplify([...names, ...turnNames(p4)]);
        const c = cubieOf(applyMoves(4, state, turnNames(p4)));
        if (cubies.permParity(c.cp) !== cubies.permParity(c.ep) || c.co.reduce((x, y) => x + y) % 3 || c.eo.reduce((x, y) => x + y) % 2) {
          throw new Error('4×4 reduction left an impossible 3×3');
        }
        reductions.push({ turns, c, view });
        shortest = Math.min(shortest, turns.length);
      }
      return;
    }
    const found = [];
    const st = readState(state);
    const first = !reductions.length;
    const more = k === 0 && again > 0;
    const want = more ? again + MORE_TRIES * scale : TRIES[k];
    phases[k](T, st, first ? 30 : 20, { nodes: more ? MORE_NODES * scale : NODES[k], untilFound: first }, (path) => found.push(path) >= want);
    yield;
    for (const path of found.slice(more ? again : 0)) yield* from(k + 1, applyMoves(4, state, turnNames(path)), [...names, ...turnNames(path)], view);
  }
  // The shortest reductions first, each 3×3 searched within what is left
  // of 50 turns. (A 3×3 solution one turn longer would do if its first
  // turn merged with the reduction's last, but seldom does: looking for
  // those spends the nodes on solutions that end up at 51.) Then those
  // that leave the 3×3 a length it often has, searched again with more
  // nodes each (times `scale`). The whole solution, or null.
  const byLength = (x, y) => x.turns.length - y.turns.length;
  const whole = (r, rest) => fromView(simplify([...r.turns, ...rest]), r.view);
  function* within50(list, scale = 1) {
    let spent = 0;
    for (const r of list) {
      if (spent >= NODES_3X3_ALL) break;
      const room = MAX_TURNS - r.turns.length;
      if (room < SHORT_3X3) break;
      const rest = s3.solve3Views(r.c, room, NODES_3X3 / VIEWS_3X3);
      spent += NODES_3X3;
      if (rest) return whole(r, rest);
      yield;
    }
    spent = 0;
    for (const r of list) {
      const room = MAX_TURNS - r.turns.length;
      if (spent >= NODES_3X3_AGAIN_ALL * scale || room < LIKELY_3X3) break;
      const rest = s3.solve3Views(r.c, room, (NODES_3X3_AGAIN * scale) / VIEWS_3X3);
      spent += NODES_3X3_AGAIN * scale;
      if (rest) return whole(r, rest);
      yield;
    }
    return null;
  }
  for (let v = 0; v < VIEWS_4X4; v++) yield* from(0, viewOf(stickers, v), [], v);
  reductions.sort(byLength);
  const found = yield* within50(reductions);
  if (found) return found;
  // None: more of the first phase's solutions, and the reductions they make;
  // then rounds of twice as many, with twice the nodes for them and for the
  // 3×3 searches of every reduction so far, until one is within 50 (about
  // one cube in twenty-five needs more than one round). The rounds are
  // bounded so that no cube can keep the worker for ever: past them, the
  // shortest reduction and the 3×3 search's usual length (not reached on
  // the 500 cubes measured).
  for (let again = TRIES[0], scale = 1; scale <= MAX_SCALE; again += MORE_TRIES * scale, scale *= 2) {
    const before = reductions.length;
    for (let v = 0; v < VIEWS_4X4; v++) yield* from(0, viewOf(stickers, v), [], v, again, scale);
    const more = reductions.slice(before).sort(byLength);
    reductions.sort(byLength);
    const later = yield* within50(scale > 1 ? reductions : more, scale);
    if (later) return later;
  }
  return whole(reductions[0], s3.solve3TwoPhase(reductions[0].c));
}

// A generator of one scramble: draws the cube at once (the random source is
// read in a fixed order), then solves it. Builds the tables if needed.
function* scramble4Job(random = Math.random) {
  const state = drawState(random);
  const solution = yield* solveJob(state);
  const moves = invertMoves(solution);
  // The turns must make the drawn cube: anything else is a fault here.
  if (!sameState(applyMoves(4, solvedState(4), moves), state)) throw new Error('4×4 scramble does not make the drawn cube');
  return { moves, state };
}

function scramble4(random = Math.random) {
  return runUntil(scramble4Job(random)).value;
}

export { loadTables as loadTables4, buildShipped as buildShipped4, scramble4, scramble4Job, solveJob as solveJob4, runUntil as runUntil4, prepare as prepare4, ready as ready4, drawState as drawState4, NAMES as TURNS4, MAX_TURNS as MAX_TURNS4 };
