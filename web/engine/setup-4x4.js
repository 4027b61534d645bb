// A short set-up for any 4×4 state: the state held with its down-back-left
// corner home (the only part of a 4×4 that says which way it is held),
// solved by the random-state reduction and read backwards, at most 50
// turns, then the whole-cube turn that holds it as the state has it. It
// takes up to a second or more, so it is a generator that pauses between
// the pieces of its search: the scramble worker runs it, or the page in
// slices where no worker can.
import * as cube from '../model/sticker-cube.js';
import { cornerSlot } from '../model/piece-lookup.js';
import { solveJob4 } from '../search/four/random-state-4x4.js';
const { applyMoves, geometry, invertMoves, sameState, solvedState } = cube;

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

function* setup4Job(state) {
  const hold = holdOf4(state);
  if (!hold) throw new Error('no way of holding this 4×4 puts its down-back-left corner home');
  const solution = yield* solveJob4(applyMoves(4, state, hold));
  const setup = [...invertMoves(solution), ...invertMoves(hold)];
  if (!sameState(applyMoves(4, solvedState(4), setup), state)) throw new Error('the 4×4 set-up does not make its state');
  return setup;
}

export { setup4Job };
