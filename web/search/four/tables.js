// The 4×4 reduction's distance tables: each phase's goal walked breadth
// first over its coordinates, in slices that pause so the page's worker can
// read its messages; the shipped file (tables4.bin) that holds them ready
// made, packed two to a byte; and the build that takes them from it and
// makes only the small rest.
import * as cubies from '../../model/cubie-cube.js';
import {
  isQuarter, P1_MOVES, P2_MOVES, P3_MOVES, P4_MOVES, A_WINGS, E_WINGS, SLOT_TURNS, MASK_TO, WMASK_TO,
  turnMask, faceMask, UD, RL, udAxis, rlAxis, fbAxis, code3, rank24, subsets,
} from './pieces.js';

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

const tablesNow = () => tables;

export { loadTables, buildShipped, runUntil, prepare, ready, tablesNow };
