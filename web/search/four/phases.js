// The 4×4 reduction's four phases, each an IDA* search in a group that
// keeps what the phases before settled, guided by the distance tables: a
// phase's state is a few numbers a turn moves by lookups, and its solutions
// come shortest first to a visitor that says when it has enough.
import * as cubies from '../../model/cubie-cube.js';
import {
  AXIS, N_MOVES, isQuarter, family, P1_MOVES, P2_MOVES, P3_MOVES, P4_MOVES, IN_P2, IN_P3, IN_P4,
  WING_TO, KIND, FIRST_KIND, MASK_TO, WMASK_TO, turnMask, rlAxis, fbAxis, FB_TO_UD, ALL_CENTRES,
  code3, rank24, maskOf, pairingOf,
} from './pieces.js';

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


export { phase1, phase2, phase3, phase4 };
