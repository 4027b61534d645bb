// A short set-up for any 4×4 state: the state held with its down-back-left
// corner home (the only part of a 4×4 that says which way it is held),
// solved by the random-state reduction and read backwards, at most 50
// turns, then the whole-cube turn that holds it as the state has it. It
// takes up to a second or more, so it is a generator that pauses between
// the pieces of its search: the scramble worker runs it, or the page in
// slices where no worker can.
import * as cube from '../model/sticker-cube.js';
import { cornerSlot } from '../model/piece-lookup.js';
import * as cubies from '../model/cubie-cube.js';
import { solveJob4 } from '../search/four/random-state-4x4.js';
import { CENTRES, FACE_OF, WINGS, cubieOf } from '../search/four/pieces.js';
const { applyMoves, geometry, invertMoves, sameState, simplify, solvedState } = cube;

// The 24 ways to hold a cube, as whole-cube turns.
const HOLDS = ['', 'y', 'y2', "y'"].flatMap((y) => ['', 'x', 'x2', "x'", 'z', "z'"].map((t) => [t, y].filter(Boolean)));

function holdOf4(state) {
  const g = geometry(4);
  const dbl = cornerSlot(4, 'DBL');
  return HOLDS.find((q) => {
    const s = applyMoves(4, state, q);
    return dbl.every((i) => s[i] === g.stickers[i].f);
  });
}

// A cube already reduced (centres home, each edge's two wings
// side by side) whose 3×3 has a parity the reduction must undo. Started so
// near its goal, the search can take half a minute to get through the
// parity; a few turns away it takes a fraction of a second.
function reducedWithParity(state) {
  const s = HOLDS.map((q) => applyMoves(4, state, q)).find((t) => CENTRES.every((i) => t[i] === FACE_OF(i)));
  if (!s) return false;
  for (let slot = 0; slot < 12; slot++) {
    const [a, b] = [WINGS[2 * slot], WINGS[2 * slot + 1]];
    if (!a.every((i) => b.some((j) => FACE_OF(j) === FACE_OF(i) && s[j] === s[i]))) return false;
  }
  const c = cubieOf(s);
  return cubies.permParity(c.cp) !== cubies.permParity(c.ep) || c.eo.reduce((x, y) => x + y, 0) % 2 === 1;
}
// Wide turns taken away from such a cube first (turns of the faces alone
// would leave it reduced): 50 + 8 stays within 60.
const AWAY = 8;
const WIDE = ['Uw', 'Rw', 'Fw'];
function awayFrom(held, random) {
  for (;;) {
    const turns = [];
    for (let axis = -1; turns.length < AWAY; ) {
      const a = (axis + 1 + Math.floor(random() * 2)) % 3;
      turns.push(WIDE[a] + ['', '2', "'"][Math.floor(random() * 3)]);
      axis = a;
    }
    if (!reducedWithParity(applyMoves(4, held, turns))) return turns;
  }
}

function* setup4Job(state, random = Math.random) {
  const hold = holdOf4(state);
  if (!hold) throw new Error('no way of holding this 4×4 puts its down-back-left corner home');
  const held = applyMoves(4, state, hold);
  const away = reducedWithParity(held) ? awayFrom(held, random) : [];
  const solution = yield* solveJob4(applyMoves(4, held, away));
  const setup = [...simplify([...invertMoves(solution), ...invertMoves(away)]), ...invertMoves(hold)];
  if (!sameState(applyMoves(4, solvedState(4), setup), state)) throw new Error('the 4×4 set-up does not make its state');
  return setup;
}

export { setup4Job, reducedWithParity };
