// Random-state 3×3 scrambles: a cube drawn with every legal state equally
// likely, solved by a two-phase search (first into the group of U, D, R2, L2,
// F2, B2, then to solved within it), the scramble being that solution read
// backwards: at most 22 turns, like the scramblers used in competition (a
// cube that resists is given 23 rather than seconds of search).
//
// The tables (5.5 MiB) take about half a second of processor time to build,
// far too long for one turn of the page, so every long job here is a
// generator that yields often: the caller runs it in slices between frames,
// or to the end at once where nothing is drawn (tests, the benchmark).
import * as cubies from '../model/cubie-cube.js';
const { MOVES, MOVE_NAMES, multiply, permRank, permUnrank } = cubies;

const N_TWIST = 2187;
const N_FLIP = 2048;
const N_SLICE = 495;
const N_PERM8 = 40320;
const N_SPERM = 24;
// The turns that keep a cube in the second phase's group, as move numbers.
const P2_MOVES = [0, 1, 2, 4, 7, 9, 10, 11, 13, 16];
const N_P2 = P2_MOVES.length;
const MAX_LENGTH = 22;
// Search nodes after which one turn more is accepted, and again after as
// many more: a few tens of milliseconds. Counted in nodes, not time, so a
// seeded run gives the same scramble on any machine.
const PATIENCE = 1000000;
// The second phase never searches deeper than this: deeper ones are slow
// and seldom needed, a longer first phase finds those cubes sooner.
const P2_CAP = 12;

// --- Coordinates --------------------------------------------------------------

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

// --- Tables -------------------------------------------------------------------

let tables = null;
let building = null;

// Each table is filled by plain functions called on slices of its range:
// engines optimise plain loops far better than loops inside generators.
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

// Second phase: the corners' places and the eight U/D edges' places (both
// 8! arrangements), entries from..to-1.
const p8 = new Int8Array(8);
const q8 = new Int8Array(8);
function permTables(t, from, to) {
  for (let v = from; v < to; v++) {
    permUnrank(v, 8, p8);
    for (let k = 0; k < N_P2; k++) {
      const { cp: mcp, ep: mep } = MOVES[P2_MOVES[k]];
      for (let i = 0; i < 8; i++) q8[i] = p8[mcp[i]];
      t.cpermMove[v * N_P2 + k] = permRank(q8);
      for (let i = 0; i < 8; i++) q8[i] = p8[mep[i]];
      t.epermMove[v * N_P2 + k] = permRank(q8);
    }
  }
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

// Small slices: the first ones run before the engine has optimised
// anything, several times slower than the rest.
function* moveTables(t) {
  t.twistMove = new Uint16Array(N_TWIST * 18);
  for (let v = 0; v < N_TWIST; v += 256) {
    twistRows(t.twistMove, v, Math.min(N_TWIST, v + 256));
    yield;
  }
  t.flipMove = new Uint16Array(N_FLIP * 18);
  for (let v = 0; v < N_FLIP; v += 256) {
    flipRows(t.flipMove, v, v + 256);
    yield;
  }
  t.sliceMove = sliceTable();
  yield;
  t.spermMove = spermTable();
  t.cpermMove = new Uint16Array(N_PERM8 * N_P2);
  t.epermMove = new Uint16Array(N_PERM8 * N_P2);
  for (let v = 0; v < N_PERM8; v += 256) {
    permTables(t, v, Math.min(N_PERM8, v + 256));
    yield;
  }
}

// One slice i0..i1-1 of one layer of a breadth-first walk: entries at
// distance d give their neighbours d + 1 (forward), or entries still unknown
// take d + 1 when a neighbour is at d (backward, cheaper once most are known).
function layerSlice(dist, d, backward, i0, i1, nB, moveA, moveB, nMoves) {
  let found = 0;
  for (let i = i0; i < i1; i++) {
    if (backward ? dist[i] !== -1 : dist[i] !== d) continue;
    const a = (i / nB) | 0;
    const b = i - a * nB;
    const ra = a * nMoves;
    const rb = b * nMoves;
    for (let m = 0; m < nMoves; m++) {
      const j = moveA[ra + m] * nB + moveB[rb + m];
      if (backward) {
        if (dist[j] === d) {
          dist[i] = d + 1;
          found++;
          break;
        }
      } else if (dist[j] === -1) {
        dist[j] = d + 1;
        found++;
      }
    }
  }
  return found;
}

// Distance of every pair (a, b) from (0, 0) when turns act on both at once.
function* pruneTable(nA, nB, moveA, moveB, nMoves) {
  const size = nA * nB;
  const dist = new Int8Array(size).fill(-1);
  dist[0] = 0;
  let filled = 1;
  for (let d = 0; filled < size; d++) {
    const backward = filled > size / 2;
    let found = 0;
    for (let i = 0; i < size; i += 16384) {
      found += layerSlice(dist, d, backward, i, Math.min(size, i + 16384), nB, moveA, moveB, nMoves);
      yield;
    }
    if (!found) throw new Error('pruning table: unreachable entries');
    filled += found;
  }
  return dist;
}

function* buildAll() {
  const t = {};
  yield* moveTables(t);
  t.sliceTwist = yield* pruneTable(N_SLICE, N_TWIST, t.sliceMove, t.twistMove, 18);
  t.sliceFlip = yield* pruneTable(N_SLICE, N_FLIP, t.sliceMove, t.flipMove, 18);
  t.spermCperm = yield* pruneTable(N_SPERM, N_PERM8, t.spermMove, t.cpermMove, N_P2);
  t.spermEperm = yield* pruneTable(N_SPERM, N_PERM8, t.spermMove, t.epermMove, N_P2);
  tables = t;
}

const now = () => (globalThis.performance ? performance.now() : Date.now());

// Runs a generator until it ends (deadline omitted) or until the deadline
// passes. Hands back { done, value }.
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

// --- Search -------------------------------------------------------------------

const faceOf = (m) => (m / 3) | 0;
// Turns of one face never follow each other, and of two opposite faces only
// U before D, R before L, F before B: the other orders are the same cubes.
const follows = (face, last) => last < 0 || (face !== last && !(face === last - 3));

const P2_FACE = Int8Array.from(P2_MOVES, faceOf);
let p2Nodes = 0; // nodes the second phase visited, counted into a search's patience
let T = null; // the tables, while a second phase runs

function dfs2(c, e, s, depth, last, out) {
  if (depth === 0) return c === 0 && e === 0 && s === 0;
  const { cpermMove, epermMove, spermMove, spermCperm, spermEperm } = T;
  for (let k = 0; k < N_P2; k++) {
    const face = P2_FACE[k];
    if (face === last || face === last - 3) continue;
    p2Nodes++;
    const c2 = cpermMove[c * N_P2 + k];
    const e2 = epermMove[e * N_P2 + k];
    const s2 = spermMove[s * N_P2 + k];
    if (spermCperm[s2 * N_PERM8 + c2] >= depth || spermEperm[s2 * N_PERM8 + e2] >= depth) continue;
    out.push(P2_MOVES[k]);
    if (dfs2(c2, e2, s2, depth - 1, face, out)) return true;
    out.pop();
  }
  return false;
}

function phase2(t, cperm, eperm, sperm, maxDepth, lastFace, out) {
  T = t;
  const h0 = Math.max(t.spermCperm[sperm * N_PERM8 + cperm], t.spermEperm[sperm * N_PERM8 + eperm]);
  for (let depth = h0; depth <= maxDepth; depth++) if (dfs2(cperm, eperm, sperm, depth, lastFace, out)) return true;
  return false;
}

const P2_SET = new Set(P2_MOVES);

// A search that can be paused: step(budget) works through up to `budget`
// nodes and hands back the solution (move numbers) once it has one, else
// null. The first phase is a depth-first walk with its own stack, so it can
// stop anywhere and go on later.
// With `exact`, the limit never grows: every solution of at most maxLength
// turns is looked at, and none() turns true once there is none.
function searcher(cube, maxLength = MAX_LENGTH, { exact = false } = {}) {
  const t = tables;
  const { twistMove, flipMove, sliceMove, sliceTwist, sliceFlip } = t;
  const tw = new Int16Array(32);
  const fl = new Int16Array(32);
  const sl = new Int16Array(32);
  const mv = new Int8Array(32);
  tw[0] = twistOf(cube.co);
  fl[0] = flipOf(cube.eo);
  sl[0] = sliceOf(cube.ep);
  const h0 = Math.max(sliceTwist[sl[0] * N_TWIST + tw[0]], sliceFlip[sl[0] * N_FLIP + fl[0]]);
  let steps = 0;
  let limit = maxLength;
  let depth1 = h0;
  let ply = -1; // -1: the walk at depth1 has not started
  let result = null;
  let none = false;

  // The second phase reads only the permutations after the first phase's
  // turns. This runs at every first-phase solution, many thousands a search,
  // so the turns are played on scratch arrays rather than a new cube each.
  let cp = new Int8Array(8), cq = new Int8Array(8), ep = new Int8Array(12), eq = new Int8Array(12);
  const e8 = new Int8Array(8);
  const s4 = new Int8Array(4);
  function tryPhase2(n1) {
    for (let i = 0; i < 8; i++) cp[i] = cube.cp[i];
    for (let i = 0; i < 12; i++) ep[i] = cube.ep[i];
    for (let k = 0; k < n1; k++) {
      const M = MOVES[mv[k]];
      for (let i = 0; i < 8; i++) cq[i] = cp[M.cp[i]];
      for (let i = 0; i < 12; i++) eq[i] = ep[M.ep[i]];
      let x = cp;
      cp = cq;
      cq = x;
      x = ep;
      ep = eq;
      eq = x;
    }
    for (let i = 0; i < 8; i++) e8[i] = ep[i];
    for (let i = 0; i < 4; i++) s4[i] = ep[8 + i];
    const cperm = permRank(cp);
    const eperm = permRank(e8);
    const sperm = permRank(s4);
    const out = [];
    const room = Math.min(limit - n1, P2_CAP);
    if (room < 0) return null;
    const last = n1 ? faceOf(mv[n1 - 1]) : -1;
    p2Nodes = 0;
    const found = phase2(t, cperm, eperm, sperm, room, last, out);
    steps += p2Nodes;
    if (!found) return null;
    return [...mv.slice(0, n1), ...out];
  }

  function step(budget) {
    const stop = steps + budget;
    while (!result && !none && steps < stop) {
      if (ply < 0) {
        if (depth1 > limit && exact) {
          none = true;
          break;
        }
        if (depth1 > limit) depth1 = h0; // the limit grew: look again from the start
        if (depth1 === 0) {
          result = tryPhase2(0);
          depth1++;
          continue;
        }
        ply = 0;
        mv[0] = -1;
      }
      const m = ++mv[ply];
      if (m >= 18) {
        if (--ply < 0) depth1++;
        continue;
      }
      // Past this many nodes a solution one turn longer is accepted, and so
      // on: a few unlucky cubes would otherwise take seconds.
      if (++steps > PATIENCE * (limit - maxLength + 1) && limit < 30 && !exact) limit++;
      const face = faceOf(m);
      if (ply > 0 && !follows(face, faceOf(mv[ply - 1]))) {
        mv[ply] = face * 3 + 2; // skip the rest of this face
        continue;
      }
      const t2 = twistMove[tw[ply] * 18 + m];
      const f2 = flipMove[fl[ply] * 18 + m];
      const s2 = sliceMove[sl[ply] * 18 + m];
      const left = depth1 - ply - 1;
      if (sliceTwist[s2 * N_TWIST + t2] > left || sliceFlip[s2 * N_FLIP + f2] > left) continue;
      if (left === 0) {
        // A first phase ending in a second-phase turn was already tried one
        // turn shorter.
        if (!P2_SET.has(m)) {
          result = tryPhase2(ply + 1);
          if (steps > PATIENCE * (limit - maxLength + 1) && limit < 30 && !exact) limit++;
        }
        continue;
      }
      tw[ply + 1] = t2;
      fl[ply + 1] = f2;
      sl[ply + 1] = s2;
      mv[++ply] = -1;
    }
    return result;
  }
  return { step, none: () => none, spent: () => steps };
}

function* search(cube, maxLength) {
  const s = searcher(cube, maxLength);
  for (;;) {
    const r = s.step(1024);
    if (r) return r;
    yield;
  }
}

const inverse = (moves) => moves.slice().reverse().map(cubies.inverseMove);

// One turn or none from solved: such a cube is drawn again.
function tooClose(cube) {
  if (cubies.sameCube(cube, cubies.solved())) return true;
  const inv = (m) => MOVES[cubies.inverseMove(m)];
  for (let m = 0; m < 18; m++) if (cubies.sameCube(multiply(cube, inv(m)), cubies.solved())) return true;
  return false;
}

function drawCube(random) {
  for (;;) {
    const c = cubies.randomCube(random);
    if (!tooClose(c)) return c;
  }
}

// A generator of one scramble: draws the cube at once (so the random source
// is read in a fixed order), then searches. Needs the tables.
function* scramble3Job(random = Math.random) {
  const cube = drawCube(random);
  if (!prepare()) throw new Error('3×3 tables are not built');
  const solution = yield* search(cube);
  return { moves: inverse(solution).map((m) => MOVE_NAMES[m]), cube };
}

// The whole thing at once: builds the tables if needed (a few hundred ms).
function scramble3(random = Math.random) {
  prepare();
  return runUntil(scramble3Job(random)).value;
}

function solve3(cube) {
  prepare();
  return runUntil(search(cube)).value.map((m) => MOVE_NAMES[m]);
}

// The shortest solution of at most `longest` turns (no more than the second
// phase's cap, so that no length is cut short), looking at each total length
// in turn from the fewest, every solution of it: the moves, null where there
// is none that short, or undefined once `patience` search nodes are spent
// (nodes, not time, so that a cube gets the same answer on any machine).
function shortest3Within(cube, longest, patience = Infinity) {
  prepare();
  let spent = 0;
  for (let length = 0; length <= Math.min(longest, P2_CAP); length++) {
    const s = searcher(cube, length, { exact: true });
    for (;;) {
      const r = s.step(4096);
      if (r) return r.map((m) => MOVE_NAMES[m]);
      if (s.none()) break;
      if (spent + s.spent() >= patience) return undefined;
    }
    spent += s.spent();
  }
  return null;
}

// A solution of at most maxLength turns, or null when none turns up within
// about `nodes` search nodes (no longer one is accepted instead). Move names.
function solve3Within(cube, maxLength, nodes) {
  prepare();
  const found = searcher(cube, maxLength, { exact: true }).step(nodes);
  return found && found.map((m) => MOVE_NAMES[m]);
}

// The same cube seen from the three axes, and each inverted: six cubes whose
// solutions turn into one another's by renaming faces or reading backwards.
// The two-phase search always ends in the group of U and D turns, so each
// view is a different search, and a short solution the first misses within
// its nodes one of the others often finds at once.
const inverseCube = (c) => {
  const r = { cp: [], co: [], ep: [], eo: [] };
  for (let i = 0; i < 8; i++) (r.cp[c.cp[i]] = i), (r.co[c.cp[i]] = (3 - c.co[i]) % 3);
  for (let i = 0; i < 12; i++) (r.ep[c.ep[i]] = i), (r.eo[c.ep[i]] = c.eo[i]);
  return r;
};
// A quarter turn of the whole cube about the URF–DBL diagonal (U to R, R to
// F, F to U), as the slots it moves pieces between.
const DIAGONAL = { cp: [0, 4, 5, 1, 3, 7, 6, 2], co: [1, 2, 1, 2, 2, 1, 2, 1], ep: [1, 8, 5, 9, 3, 11, 7, 10, 0, 4, 6, 2], eo: [1, 0, 1, 0, 1, 0, 1, 0, 1, 1, 1, 1] };
const DIAGONAL_INV = inverseCube(DIAGONAL);
const turnAbout = (c) => multiply(multiply(DIAGONAL_INV, c), DIAGONAL);
// A turn of the cube seen about the diagonal is this turn of the cube itself.
const SEEN_AS = MOVES.map((mv) => {
  const seen = turnAbout(mv);
  const back = MOVES.findIndex((x) => cubies.sameCube(x, seen));
  if (back < 0) throw new Error('3×3 diagonal turn does not map turns to turns');
  return back;
});
const UNSEEN = [];
SEEN_AS.forEach((n, m) => (UNSEEN[n] = m));

// A solution of at most maxLength turns found in view v (0..5: turned about
// the diagonal v >> 1 times, inverted when v is odd) within `nodes` search
// nodes, as turns of the cube itself; null when none turns up. Move names.
function solve3View(cube, v, maxLength, nodes) {
  prepare();
  let view = cube;
  for (let k = 0; k < v >> 1; k++) view = turnAbout(view);
  let found = searcher(v & 1 ? inverseCube(view) : view, maxLength, { exact: true }).step(nodes);
  if (!found) return null;
  if (v & 1) found = inverse(found);
  for (let k = 0; k < v >> 1; k++) found = found.map((m) => UNSEEN[m]);
  return found.map((m) => MOVE_NAMES[m]);
}

// The first of the six views to find a solution of at most maxLength turns
// within `nodes` search nodes each; null when none does.
function solve3Views(cube, maxLength, nodes) {
  for (let v = 0; v < 6; v++) {
    const found = solve3View(cube, v, maxLength, nodes);
    if (found) return found;
  }
  return null;
}

export { solve3View, solve3Views, solve3Within, shortest3Within, scramble3, scramble3Job, solve3 as solve3TwoPhase, prepare as prepare3, ready as ready3, runUntil };
