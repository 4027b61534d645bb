// Random-state 3×3 scrambles: a cube drawn with every legal state equally
// likely, solved in at most 21 turns by the two-phase search, the scramble
// being that solution read backwards, like the scramblers used in
// competition.
import * as cubies from '../model/cubie-cube.js';
import { runUntil } from './slices.js';
import { prepare3 } from './tables-3x3.js';
import { searchViews3 } from './two-phase-3x3.js';
import { inverseMoves } from './views-3x3.js';
const { MOVES, MOVE_NAMES, multiply } = cubies;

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
  if (!prepare3()) throw new Error('3×3 tables are not built');
  const solution = yield* searchViews3(cube);
  return { moves: inverseMoves(solution).map((m) => MOVE_NAMES[m]), cube };
}

// The whole thing at once: builds the tables if needed (a few hundred ms).
function scramble3(random = Math.random) {
  return runUntil(scramble3Job(random)).value;
}

export { scramble3, scramble3Job };
