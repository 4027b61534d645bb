// The 4×4 solve: a cube drawn with every state equally likely, its
// reductions looked for in three views of the cube and the 3×3 each leaves
// searched, shortest reductions first, until a whole solution is within 50
// turns; the scramble is that solution read backwards.
import * as cube from '../../model/sticker-cube.js';
import * as cubies from '../../model/cubie-cube.js';
import * as s3 from '../two-phase-3x3.js';
import { MAX_TURNS, NAMES, g, FACE_OF, CENTRES, WINGS, DIAGONAL, FACE_TURNED, rank24, readState, cubieOf } from './pieces.js';
import { runUntil, prepare, tablesNow } from './tables.js';
import { phase1, phase2, phase3, phase4 } from './phases.js';
const { solvedState, applyMoves, sameState, simplify, invertMoves } = cube;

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

// A turn of the cube as the same turn seen in view v.
const VIEW_TURN = [0, 1, 2].map((v) =>
  NAMES.map((n) => {
    let f = FACE_LETTERS.indexOf(n[0]);
    for (let k = 0; k < v; k++) f = FACE_TURNED[f];
    return NAMES.indexOf(FACE_LETTERS[f] + n.slice(1));
  }),
);

// The first phase's goal: each axis's colours on their axis (the F/B ones
// then are too) and the wings' arrangement even.
function firstDone(T, stickers) {
  const st = readState(stickers);
  return T.udAxis[rank24(st.c[0] | st.c[3])] === 0 && T.rlAxis[rank24(st.c[1] | st.c[4])] === 0 && st.wingParity === 0;
}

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
  const T = tablesNow();
  const phases = [phase1, phase2, phase3];
  // Every reduction the phases' first solutions make, as turn names and the
  // 3×3 left.
  const reductions = [];
  let shortest = Infinity;
  const firstFound = new Map();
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
    const more = k === 0 && again > 0;
    // The first phase's goal is the same in every view (each axis's colours
    // on their axis, the wings' arrangement even), and so are its turns: its
    // solutions in the first view, renamed, are those of the others.
    const key = `${again}/${scale}`;
    let found = k === 0 && view > 0 ? firstFound.get(key)?.map((path) => path.map((m) => VIEW_TURN[view][m])) : null;
    if (!found) {
      found = [];
      const st = readState(state);
      const first = !reductions.length;
      const want = more ? again + MORE_TRIES * scale : TRIES[k];
      phases[k](T, st, first ? 30 : 20, { nodes: more ? MORE_NODES * scale : NODES[k], untilFound: first }, (path) => found.push(path) >= want);
      if (k === 0) firstFound.set(key, found);
      yield;
    }
    for (const path of found.slice(more ? again : 0)) {
      const next = applyMoves(4, state, turnNames(path));
      if (k === 0 && view > 0 && !firstDone(T, next)) throw new Error('4×4 reduction: a first phase renamed into another view does not reach its goal');
      yield* from(k + 1, next, [...names, ...turnNames(path)], view);
    }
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


export { drawState, solveJob, scramble4Job, scramble4 };
