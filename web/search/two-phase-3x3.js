// The two-phase 3×3 search: first into the group of U, D, R2, L2, F2, B2,
// then to solved within it, each phase an IDA* pruned by the tables of
// tables-3x3.js. Its answers are near-shortest, at most 22 turns by default
// (a cube that resists is given more rather than seconds of search).
import * as cubies from '../model/cubie-cube.js';
import { N_TWIST, N_FLIP, N_PERM8, N_COMB, P2_MOVES, N_P2, twistOf, flipOf, sliceOf } from './coordinates-3x3.js';
import { more3, tables3 } from './tables-3x3.js';
import { fromView, viewOf } from './views-3x3.js';
import { runUntil } from './slices.js';
const { MOVES, MOVE_NAMES, permRank } = cubies;

const MAX_LENGTH = 22;
// A scramble is at most this long, as competition scramblers' are.
const SCRAMBLE_LENGTH = 21;
// Search nodes a view works through before the next has its turn.
const VIEW_SLICE = 2000;
// Search nodes spent looking for a shorter scramble once one is found.
const SHORTER_NODES = 200000;
// Search nodes after which one turn more is accepted, and again after as
// many more: a few tens of milliseconds. Counted in nodes, not time, so a
// seeded run gives the same scramble on any machine.
const PATIENCE = 1000000;
// The second phase never searches deeper than this: deeper ones are slow
// and seldom needed, a longer first phase finds those cubes sooner.
const P2_CAP = 12;


const faceOf = (m) => (m / 3) | 0;
// Turns of one face never follow each other, and of two opposite faces only
// U before D, R before L, F before B: the other orders are the same cubes.
const follows = (face, last) => last < 0 || (face !== last && !(face === last - 3));

const P2_FACE = Int8Array.from(P2_MOVES, faceOf);
let p2Nodes = 0; // nodes the second phase visited, counted into a search's patience
let T = null; // the tables, while a second phase runs
let EC = null; // the U/D edges with the U corners, when built

function dfs2(c, e, s, depth, last, out) {
  if (depth === 0) return c === 0 && e === 0 && s === 0;
  const { cpermMove, epermMove, spermMove, spermCperm, spermEperm, combOf } = T;
  for (let k = 0; k < N_P2; k++) {
    const face = P2_FACE[k];
    if (face === last || face === last - 3) continue;
    p2Nodes++;
    const c2 = cpermMove[c * N_P2 + k];
    const e2 = epermMove[e * N_P2 + k];
    const s2 = spermMove[s * N_P2 + k];
    if (spermCperm[s2 * N_PERM8 + c2] >= depth || spermEperm[s2 * N_PERM8 + e2] >= depth) continue;
    if (EC && EC[e2 * N_COMB + combOf[c2]] >= depth) continue;
    out.push(P2_MOVES[k]);
    if (dfs2(c2, e2, s2, depth - 1, face, out)) return true;
    out.pop();
  }
  return false;
}

function phase2(t, more, cperm, eperm, sperm, maxDepth, lastFace, out, minDepth = 0) {
  T = t;
  EC = more && more.epermComb;
  const h0 = Math.max(t.spermCperm[sperm * N_PERM8 + cperm], t.spermEperm[sperm * N_PERM8 + eperm], EC ? EC[eperm * N_COMB + t.combOf[cperm]] : 0);
  for (let depth = Math.max(h0, minDepth); depth <= maxDepth; depth++) if (dfs2(cperm, eperm, sperm, depth, lastFace, out)) return true;
  return false;
}

const P2_SET = new Set(P2_MOVES);

// A search that can be paused: step(budget) works through up to `budget`
// nodes and hands back the solution (move numbers) once it has one, else
// null. The first phase is a depth-first walk with its own stack, so it can
// stop anywhere and go on later.
// With `exact`, the limit never grows: every solution of at most maxLength
// turns is looked at, and none() turns true once there is none. With
// `minLength` too, only solutions of at least that many turns count.
// again() drops the solution found, so that step() goes on to the next.
function searcher(cube, maxLength = MAX_LENGTH, { exact = false, minLength = 0 } = {}) {
  const t = tables3();
  const { twistMove, flipMove, sliceMove, sliceTwist, sliceFlip } = t;
  const more = more3();
  const twistFlip = more && more.twistFlip;
  const tw = new Int16Array(32);
  const fl = new Int16Array(32);
  const sl = new Int16Array(32);
  const mv = new Int8Array(32);
  tw[0] = twistOf(cube.co);
  fl[0] = flipOf(cube.eo);
  sl[0] = sliceOf(cube.ep);
  const h0 = Math.max(sliceTwist[sl[0] * N_TWIST + tw[0]], sliceFlip[sl[0] * N_FLIP + fl[0]], twistFlip ? twistFlip[tw[0] * N_FLIP + fl[0]] : 0);
  let steps = 0;
  let limit = maxLength;
  // A first phase shorter than this leaves the second more than its cap.
  let depth1 = Math.max(h0, minLength - P2_CAP);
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
    const found = phase2(t, more, cperm, eperm, sperm, room, last, out, minLength - n1);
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
      if (twistFlip && twistFlip[t2 * N_FLIP + f2] > left) continue;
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
  const again = () => {
    result = null;
  };
  return { step, again, none: () => none, spent: () => steps };
}

// A scramble's search: the six views of the cube (views-3x3.js) searched
// side by side, a slice of nodes each in turn, for a solution of at most
// `maxLength` turns. One view alone often takes ten times as long as the
// quickest of the six. Once one is found the views go on for SHORTER_NODES
// more, and the shortest found is taken (about 20.2 turns on average where
// the first is about 20.7, for some ten milliseconds more); the first
// scrambles, made before the later tables exist, take the first found.
// Should every view run out (the second phase's cap makes that possible in
// principle; no cube seen so far has), the first view's search goes on past
// the limit.
function* searchViews(cube, maxLength = SCRAMBLE_LENGTH) {
  const views = [0, 1, 2, 3, 4, 5].map((v) => searcher(viewOf(cube, v), maxLength, { exact: true }));
  const spent = () => views.reduce((n, s) => n + s.spent(), 0);
  let best = null;
  let until = Infinity;
  for (;;) {
    let alive = 0;
    for (let v = 0; v < 6; v++) {
      if (views[v].none()) continue;
      alive++;
      const r = views[v].step(VIEW_SLICE);
      if (!r) continue;
      if (!best || r.length < best.length) best = fromView(r, v);
      if (until === Infinity) until = spent() + (more3() ? SHORTER_NODES : 0);
      views[v].again();
    }
    if (best && (spent() >= until || best.length <= maxLength - 2)) return best;
    if (!alive) return best ?? (yield* search(cube, maxLength + 1));
    yield;
  }
}

function* search(cube, maxLength) {
  const s = searcher(cube, maxLength);
  for (;;) {
    const r = s.step(1024);
    if (r) return r;
    yield;
  }
}

function solve3(cube) {
  return runUntil(search(cube)).value.map((m) => MOVE_NAMES[m]);
}

// The shortest solution of at most `longest` turns (no more than the second
// phase's cap, so that no length is cut short), looking at each total length
// in turn from the fewest, every solution of it: the moves, null where there
// is none that short, or undefined once `patience` search nodes are spent
// (nodes, not time, so that a cube gets the same answer on any machine).
function shortest3Within(cube, longest, patience = Infinity) {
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
  const found = searcher(cube, maxLength, { exact: true }).step(nodes);
  return found && found.map((m) => MOVE_NAMES[m]);
}

// A solution of exactly `length` turns, as move names, from the six views
// searched side by side (first `views[0]`), skipping every solution for
// which `skip(moves)` says so; null once every view has run out, or after
// about `nodes` search nodes.
function solve3Exactly(cube, length, { views = [0, 1, 2, 3, 4, 5], skip = () => false, nodes = Infinity } = {}) {
  const searches = views.map((v) => searcher(viewOf(cube, v), length, { exact: true, minLength: length }));
  const spent = () => searches.reduce((n, s) => n + s.spent(), 0);
  while (spent() < nodes) {
    let alive = 0;
    for (let k = 0; k < searches.length; k++) {
      const s = searches[k];
      if (s.none()) continue;
      alive++;
      const r = s.step(VIEW_SLICE);
      if (!r) continue;
      const moves = fromView(r, views[k]).map((m) => MOVE_NAMES[m]);
      if (!skip(moves)) return moves;
      s.again();
    }
    if (!alive) return null;
  }
  return null;
}

// A solution of at most maxLength turns found in view v (0..5: turned about
// the diagonal v >> 1 times, inverted when v is odd) within `nodes` search
// nodes, as turns of the cube itself; null when none turns up. Move names.
function solve3View(cube, v, maxLength, nodes) {
  const found = searcher(viewOf(cube, v), maxLength, { exact: true }).step(nodes);
  return found && fromView(found, v).map((m) => MOVE_NAMES[m]);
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

export { solve3Exactly, searcher, search as search3, searchViews as searchViews3, SCRAMBLE_LENGTH as SCRAMBLE_LENGTH_3, solve3View, solve3Views, solve3Within, shortest3Within, solve3 as solve3TwoPhase, MAX_LENGTH as MAX_LENGTH_3 };
