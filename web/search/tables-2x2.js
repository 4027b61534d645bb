// The 2×2 as two coordinates and their move tables: the places of the seven
// corners that turn (the down-back-left corner is held still, so U, R and F
// turns reach every state) and the twists of six of them (the seventh
// follows), with the exact distance of each coordinate from solved. Small:
// they build in a few milliseconds, yet in slices like every table here so
// that no slice of the page's background work is long.
import * as cubies from '../model/cubie-cube.js';
import { distances } from './breadth-first.js';
import { sliced } from './slices.js';
const { MOVES, solved } = cubies;

const SLOTS = [0, 1, 2, 3, 4, 5, 7]; // every corner slot but DBL (6)
const RANK_OF = [0, 1, 2, 3, 4, 5, -1, 6];
const N_PERM = 5040;
const N_TWIST = 729;
const N_MOVES = 9; // U U2 U' R R2 R' F F2 F'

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

// Distances over one coordinate: every move table here holds each move's
// inverse, so the walk outwards from solved gives the distance back.
const bfs = (size, move) =>
  distances(size, [0], (i, visit) => {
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
  return { permMove, twistMove, permDist, twistDist: bfs(N_TWIST, twistMove) };
}

const build = sliced(buildSteps);

// The tables, built at once if the background has not finished them.
function tables2() {
  build.prepare();
  return build.value();
}

export { N_PERM, N_TWIST, N_MOVES, permOf, twistOf, cubeOf, tables2 };
export const prepare2 = build.prepare;
