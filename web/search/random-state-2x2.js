// Random-state 2×2 scrambles: every one of the 3,674,160 arrangements (the
// down-back-left corner held still) equally likely, written as an optimal
// sequence of U, R and F turns. The scramble is an optimal solution of the
// drawn cube read backwards, so it is never longer than 11 turns; cubes that
// are fewer than 4 turns from solved are drawn again, as competition
// scramblers do, because a 2-turn scramble is no scramble to a cuber.
//
// The search is IDA* with two small exact tables (the corners' places, 5,040
// entries, and their twists, 729): they build in a few milliseconds, so a 2×2
// scramble is always ready at once.
import * as cubies from '../model/cubie-cube.js';
import * as search from '../engine/search.js';
const { distanceTable: walk } = search;
const { MOVES, MOVE_NAMES, solved } = cubies;

const SLOTS = [0, 1, 2, 3, 4, 5, 7]; // every corner slot but DBL (6)
const RANK_OF = [0, 1, 2, 3, 4, 5, -1, 6];
const N_PERM = 5040;
const N_TWIST = 729;
const N_MOVES = 9; // U U2 U' R R2 R' F F2 F'
const MIN_LENGTH = 4;

function permOf(c) {
  return cubies.permRank(SLOTS.map((s) => c.cp[s]));
}
function twistOf(c) {
  let t = 0;
  for (let i = 0; i < 6; i++) t = t * 3 + c.co[i];
  return t;
}
function cubeOf(perm, twist) {
  const c = solved();
  const p = cubies.permUnrank(perm, 7);
  SLOTS.forEach((s, i) => (c.cp[s] = SLOTS[p[i]]));
  let sum = 0;
  for (let i = 5; i >= 0; i--) {
    c.co[i] = twist % 3;
    sum += c.co[i];
    twist = Math.floor(twist / 3);
  }
  c.co[7] = (3 - (sum % 3)) % 3;
  return c;
}

let tables = null;

// Distances over one coordinate: every move table here holds each move's
// inverse, so the walk outwards from solved gives the distance back.
const bfs = (size, move) =>
  walk(size, [0], null, (i, visit) => {
    for (let m = 0; m < N_MOVES; m++) visit(move[i * N_MOVES + m]);
  });

// Rows from..to-1 of the corner-places table, with no allocation per entry.
// This runs at the first 2×2 click when nothing was made ahead, before the
// engine has optimised anything: ranks come from a bit set of the values
// already placed and a table of bit counts, not a loop over earlier slots.
const POP = Uint8Array.from({ length: 128 }, (_, i) => (i.toString(2).match(/1/g) || []).length);
const cp = new Int8Array(8);
const p7 = new Int8Array(7);
function permRows(permMove, from, to) {
  cp[6] = 6;
  for (let p = from; p < to; p++) {
    cubies.permUnrank(p, 7, p7);
    for (let i = 0; i < 7; i++) cp[SLOTS[i]] = SLOTS[p7[i]];
    for (let m = 0; m < N_MOVES; m++) {
      const mcp = MOVES[m].cp;
      let r = 0;
      let placed = 0;
      for (let i = 0; i < 7; i++) {
        const v = RANK_OF[cp[mcp[SLOTS[i]]]];
        r = r * (7 - i) + v - POP[placed & ((1 << v) - 1)];
        placed |= 1 << v;
      }
      permMove[p * N_MOVES + m] = r;
    }
  }
}

function twistRows() {
  const twistMove = new Uint16Array(N_TWIST * N_MOVES);
  const co = new Int8Array(8);
  for (let t = 0; t < N_TWIST; t++) {
    let r = t;
    let sum = 0;
    for (let i = 5; i >= 0; i--) {
      co[i] = r % 3;
      sum += co[i];
      r = (r / 3) | 0;
    }
    co[6] = 0;
    co[7] = (3 - (sum % 3)) % 3;
    for (let m = 0; m < N_MOVES; m++) {
      const { cp: mcp, co: mco } = MOVES[m];
      let n = 0;
      for (let i = 0; i < 6; i++) n = n * 3 + ((co[mcp[i]] + mco[i]) % 3);
      twistMove[t * N_MOVES + m] = n;
    }
  }
  return twistMove;
}

// A few milliseconds in all, yet the page builds them in slices too, so
// that no slice of background work is long.
function* buildSteps() {
  const permMove = new Uint16Array(N_PERM * N_MOVES);
  for (let p = 0; p < N_PERM; p += 252) {
    permRows(permMove, p, p + 252);
    yield;
  }
  const twistMove = twistRows();
  yield;
  const permDist = bfs(N_PERM, permMove);
  yield;
  tables = { permMove, twistMove, permDist, twistDist: bfs(N_TWIST, twistMove) };
}

let building = null;
const now = () => (globalThis.performance ? performance.now() : Date.now());

// Advances the build until the deadline (or to the end); true once done.
function prepare(deadline = Infinity) {
  if (!tables) {
    if (!building) building = buildSteps();
    while (!building.next().done && now() < deadline);
  }
  return tables !== null;
}

function build() {
  prepare();
  return tables;
}

// The shortest sequence of U R F turns (as move numbers) that solves the
// cube at (perm, twist); 2×2 distances never exceed 11.
function solveCoords(perm, twist) {
  const { permMove, twistMove, permDist, twistDist } = build();
  const path = [];
  function dfs(p, t, depth, lastFace) {
    if (depth === 0) return p === 0 && t === 0;
    if (Math.max(permDist[p], twistDist[t]) > depth) return false;
    for (let m = 0; m < N_MOVES; m++) {
      const face = (m / 3) | 0;
      if (face === lastFace) continue;
      path.push(m);
      if (dfs(permMove[p * N_MOVES + m], twistMove[t * N_MOVES + m], depth - 1, face)) return true;
      path.pop();
    }
    return false;
  }
  for (let depth = 0; depth <= 11; depth++) if (dfs(perm, twist, depth, -1)) return path;
  throw new Error('2×2 state out of reach: not a legal cube');
}

const inverse = (moves) => moves.slice().reverse().map(cubies.inverseMove);

// { moves, cube }: the scramble as turn names and the cube it makes from
// solved, in the piece form of cubies.js.
function scramble2(random = Math.random) {
  for (;;) {
    const perm = Math.floor(random() * N_PERM);
    const twist = Math.floor(random() * N_TWIST);
    const solution = solveCoords(perm, twist);
    if (solution.length < MIN_LENGTH) continue;
    return { moves: inverse(solution).map((m) => MOVE_NAMES[m]), cube: cubeOf(perm, twist) };
  }
}

// Distance from solved of every 2×2 state, by a breadth-first walk over all
// 3,674,160 of them (about a second; tests and the benchmark use it, the
// page never does). Index: perm * 729 + twist, see indexOf2.
function distanceTable() {
  const { permMove, twistMove } = build();
  return walk(N_PERM * N_TWIST, [0], null, (i, visit) => {
    const p = (i / N_TWIST) | 0;
    const t = i - p * N_TWIST;
    for (let m = 0; m < N_MOVES; m++) visit(permMove[p * N_MOVES + m] * N_TWIST + twistMove[t * N_MOVES + m]);
  });
}

const indexOf = (c) => permOf(c) * N_TWIST + twistOf(c);

export const solve2Optimal = (c) => solveCoords(permOf(c), twistOf(c)).map((m) => MOVE_NAMES[m]);

export { scramble2, distanceTable as distanceTable2, indexOf as indexOf2, prepare as prepare2, MIN_LENGTH as MIN_LENGTH_2 };
