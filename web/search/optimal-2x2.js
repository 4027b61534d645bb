// The 2×2 solved in the fewest turns: IDA* over U, R and F turns (the
// down-back-left corner held still), pruned by the exact distance of each
// coordinate of tables-2x2.js. No 2×2 state is more than 11 turns away.
import * as cubies from '../model/cubie-cube.js';
import { distances } from './breadth-first.js';
import { N_MOVES, N_TWIST, N_PERM, permOf, twistOf, tables2 } from './tables-2x2.js';
const { MOVE_NAMES } = cubies;

const GODS_NUMBER = 11;

// The shortest sequence of U R F turns (as move numbers) that solves the
// cube at (perm, twist).
function solveCoords(perm, twist) {
  const { permMove, twistMove, permDist, twistDist } = tables2();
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
  for (let depth = 0; depth <= GODS_NUMBER; depth++) if (dfs(perm, twist, depth, -1)) return path;
  throw new Error('2×2 state out of reach: not a legal cube');
}

// Distance from solved of every 2×2 state, by a breadth-first walk over all
// 3,674,160 of them (about a second; tests and the benchmark use it, the
// page never does). Index: perm * 729 + twist, see indexOf2.
function distanceTable() {
  const { permMove, twistMove } = tables2();
  return distances(N_PERM * N_TWIST, [0], (i, visit) => {
    const p = (i / N_TWIST) | 0;
    const t = i - p * N_TWIST;
    for (let m = 0; m < N_MOVES; m++) visit(permMove[p * N_MOVES + m] * N_TWIST + twistMove[t * N_MOVES + m]);
  });
}

const indexOf = (c) => permOf(c) * N_TWIST + twistOf(c);

const solve2Optimal = (c) => solveCoords(permOf(c), twistOf(c)).map((m) => MOVE_NAMES[m]);

export { solveCoords as solve2Coords, solve2Optimal, distanceTable as distanceTable2, indexOf as indexOf2, GODS_NUMBER as GODS_NUMBER_2 };
