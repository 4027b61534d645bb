// How a cube is held while a scramble is applied to it. Competitors scramble
// with white on top and green in front, and every timer's scrambles mean
// that hold; the trainer draws and solves its own cube with yellow on top
// and green in front (the methods' stages are written for that hold). A
// scramble's text is the same either way: the hold decides which colours
// the turned faces carry, and so what the scrambled cube looks like.
import { COLOR_NAMES, applyMoves, solvedState } from '../model/sticker-cube.js';

const COMPETITION_HOLD = Object.freeze({ top: 'white', front: 'green' });
const HOME_HOLD = Object.freeze({ top: 'yellow', front: 'green' });

// The 24 ways to hold a cube, as whole-cube turns from the home hold.
const ROTATIONS = ['', 'y', 'y2', "y'"].flatMap((y) => ['', 'x', 'x2', "x'", 'z', "z'"].map((t) => [t, y].filter(Boolean)));

const held = new Map();

// The solved cube held with `hold.top` up and `hold.front` facing you.
function heldSolved(N, hold = COMPETITION_HOLD) {
  const key = `${N}:${hold.top}:${hold.front}`;
  if (!held.has(key)) {
    const top = COLOR_NAMES.indexOf(hold.top);
    const front = COLOR_NAMES.indexOf(hold.front);
    const n2 = N * N;
    // Faces U R F D L B: U's stickers start at 0 and F's at 2·N².
    const state = ROTATIONS.map((r) => applyMoves(N, solvedState(N), r)).find((s) => s[0] === top && s[2 * n2] === front);
    if (!state) throw new Error(`no cube is held with ${hold.top} on top and ${hold.front} in front`);
    held.set(key, state);
  }
  return held.get(key);
}

// The cube a scramble makes when it is applied from `hold`.
const scrambledFrom = (N, moves, hold = COMPETITION_HOLD) => applyMoves(N, heldSolved(N, hold), moves);

// What the timer says: "Hold white on top, green in front".
const holdWords = (hold = COMPETITION_HOLD) => `Hold ${hold.top} on top, ${hold.front} in front`;

export { COMPETITION_HOLD, HOME_HOLD, heldSolved, scrambledFrom, holdWords };
