// Random-state 2×2 scrambles: every one of the 3,674,160 arrangements (the
// down-back-left corner held still) equally likely, written as an optimal
// sequence of U, R and F turns. The scramble is an optimal solution of the
// drawn cube read backwards, so it is never longer than 11 turns; cubes that
// are fewer than 4 turns from solved are drawn again, as competition
// scramblers do, because a 2-turn scramble is no scramble to a cuber.
import * as cubies from '../model/cubie-cube.js';
import { N_PERM, N_TWIST, cubeOf } from './tables-2x2.js';
import { solve2Coords } from './optimal-2x2.js';
const { MOVE_NAMES } = cubies;

const MIN_LENGTH = 4;

const inverse = (moves) => moves.slice().reverse().map(cubies.inverseMove);

// { moves, cube }: the scramble as turn names and the cube it makes from
// solved, in the piece form of cubies.js.
function scramble2(random = Math.random) {
  for (;;) {
    const perm = Math.floor(random() * N_PERM);
    const twist = Math.floor(random() * N_TWIST);
    const solution = solve2Coords(perm, twist);
    if (solution.length < MIN_LENGTH) continue;
    return { moves: inverse(solution).map((m) => MOVE_NAMES[m]), cube: cubeOf(perm, twist) };
  }
}

export { scramble2, MIN_LENGTH as MIN_LENGTH_2 };
