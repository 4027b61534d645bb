// Scrambles held as competitors hold them: the cube the timer draws for a
// scramble is that scramble applied, in the independent puzzle model, to a
// cube held the way the timer's words say.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { seededRandom } from '../../web/model/sticker-cube.js';
import { makeScramble, randomMoves } from '../../web/scramble/scrambler.js';
import { COMPETITION_HOLD, HOME_HOLD, holdWords, scrambledFrom } from '../../web/scramble/hold.js';
import { play, solvedCube, toEngine, turn } from './independent-cube.mjs';

// The colours of the home hold, face by face, as the page documents its
// colour scheme; the independent model's colour c is the home colour of face c.
const HOME_FACES = { yellow: 'U', orange: 'R', green: 'F', white: 'D', red: 'L', blue: 'B' };
const COLOUR_OF = Object.fromEntries(['U', 'R', 'F', 'D', 'L', 'B'].map((f, c) => [c, Object.keys(HOME_FACES).find((k) => HOME_FACES[k] === f)]));
const NORMAL = { U: '0,1,0', F: '0,0,1', R: '1,0,0' };

// The colour on a face of an independent cube (its centre's, or for the
// 2×2 and 4×4 the one every sticker of a solved face shares).
const colourOn = (cube, face) => COLOUR_OF[cube.stickers.find((s) => s.n.join() === NORMAL[face]).c];

// The solved cube held as `words` ("Hold white on top, green in front")
// say, found by whole-cube turns in the independent model alone.
function heldAsSaid(N, words) {
  const m = /^Hold (\w+) on top, (\w+) in front$/.exec(words);
  assert.ok(m, `the hold reads "${words}"`);
  const turns = ['', 'x', 'x2', "x'", 'z', "z'"].flatMap((a) => ['', 'y', 'y2', "y'"].map((b) => [a, b].filter(Boolean)));
  const found = turns.map((t) => t.reduce(turn, solvedCube(N))).filter((c) => colourOn(c, 'U') === m[1] && colourOn(c, 'F') === m[2]);
  assert.equal(found.length, 1, `one way to hold the cube as "${words}"`);
  return found[0];
}

test('the cube drawn for a scramble is the scramble applied from the hold the timer states', () => {
  const random = seededRandom(21);
  const scrambles = [
    [2, makeScramble(2, random).moves],
    [3, makeScramble(3, random).moves],
    [3, ['R', "U'", 'F2', 'D', "L'", 'B']],
    [4, makeScramble(4, random).moves],
    [4, ['Rw', "Uw'", 'Fw2', 'r', 'D', "L'", 'B2']],
    [3, randomMoves(3, 25, random)],
  ];
  for (const [N, moves] of scrambles) {
    const cube = heldAsSaid(N, holdWords());
    assert.deepEqual([...scrambledFrom(N, moves)], [...toEngine(play(cube, moves))], `${N}×${N}: ${moves.join(' ')}`);
  }
});

test('competitors hold white on top and green in front, so red is on the right; the trainer holds yellow on top', () => {
  assert.equal(holdWords(), 'Hold white on top, green in front');
  assert.equal(colourOn(heldAsSaid(3, holdWords(COMPETITION_HOLD)), 'R'), 'red');
  assert.equal(holdWords(HOME_HOLD), 'Hold yellow on top, green in front');
  // The home hold is the cube as the page's model keeps it: nothing turned.
  for (const N of [2, 3, 4]) assert.deepEqual([...scrambledFrom(N, ['R', 'U'], HOME_HOLD)], [...toEngine(play(solvedCube(N), ['R', 'U']))], `${N}×${N}`);
});
