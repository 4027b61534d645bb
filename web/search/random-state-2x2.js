// Random-state 2×2 scrambles: every one of the 3,674,160 arrangements (the
// down-back-left corner held still) equally likely, written as 11 turns of
// U, R and F, no two neighbours of one face. The length is the same for
// every cube, so the scramble tells nothing of how far the cube is from
// solved (the shortest way read backwards would: 6 turns says "6 from
// solved"). Cubes fewer than 4 turns from solved are drawn again, as
// competition scramblers do: a cube 2 turns from solved is no scramble,
// however it is written.
import * as cubies from '../model/cubie-cube.js';
import { N_MOVES, N_PERM, N_TWIST, cubeOf, permOf, tables2, twistOf } from './tables-2x2.js';
import { solve2Coords } from './optimal-2x2.js';
const { MOVE_NAMES } = cubies;

const MIN_DISTANCE = 4;
const LENGTH = 11;

// A sequence of exactly `length` turns that solves the cube at (perm,
// twist), none of the same face as the one before; null where there is
// none. The turns are tried from an offset drawn at each step, so that the
// cube's many 11-turn ways are not always the first in a fixed order.
function solveInExactly(perm, twist, length, random) {
  const { permMove, twistMove, permDist, twistDist } = tables2();
  const path = [];
  function dfs(p, t, left, lastFace) {
    if (left === 0) return p === 0 && t === 0;
    if (Math.max(permDist[p], twistDist[t]) > left) return false;
    const from = Math.floor(random() * N_MOVES);
    for (let k = 0; k < N_MOVES; k++) {
      const m = (from + k) % N_MOVES;
      const face = (m / 3) | 0;
      if (face === lastFace) continue;
      path.push(m);
      if (dfs(permMove[p * N_MOVES + m], twistMove[t * N_MOVES + m], left - 1, face)) return true;
      path.pop();
    }
    return false;
  }
  return dfs(perm, twist, length, -1) ? path : null;
}

const inverse = (moves) => moves.slice().reverse().map(cubies.inverseMove);

// { moves, cube }: the scramble as turn names and the cube it makes from
// solved, in the piece form of cubies.js. The cube is drawn before anything
// else reads the random source, so the draw alone decides it.
function scramble2(random = Math.random) {
  for (;;) {
    const perm = Math.floor(random() * N_PERM);
    const twist = Math.floor(random() * N_TWIST);
    if (solve2Coords(perm, twist).length < MIN_DISTANCE) continue;
    let solution = null;
    for (let n = LENGTH; !solution; n++) solution = solveInExactly(perm, twist, n, random);
    return { moves: inverse(solution).map((m) => MOVE_NAMES[m]), cube: cubeOf(perm, twist) };
  }
}

// The same as move names: a way of exactly `length` turns that solves the
// cube c (its corners in the piece form), or null.
function solve2Exactly(c, length, random = Math.random) {
  const path = solveInExactly(permOf(c), twistOf(c), length, random);
  return path && path.map((m) => MOVE_NAMES[m]);
}

export { scramble2, solve2Exactly, MIN_DISTANCE as MIN_DISTANCE_2, LENGTH as LENGTH_2 };
