import { test } from 'node:test';
import assert from 'node:assert/strict';
import { parseNotation } from '../../web/model/notation.js';
import { applyMoves, randomScramble, sameState, seededRandom, solvedState } from '../../web/model/sticker-cube.js';
import { play, solvedCube, toEngine } from './independent-cube.mjs';

test('pasted notation becomes the tokens the cube model takes', () => {
  const cases = [
    // [N, text, tokens]
    [3, "R U R' U'", ['R', 'U', "R'", "U'"]],
    [3, "RUR'U'", ['R', 'U', "R'", "U'"]],
    [3, 'R’ U′ F` D´', ["R'", "U'", "F'", "D'"]],
    [3, "R'2 R2' R2 R3 R4 R5", ['R2', 'R2', 'R2', "R'", 'R']],
    [3, 'r u\' Rw2', ['Rw', "Uw'", 'Rw2']],
    [3, "M E' S2 x y' z2", ['M', "E'", 'S2', 'x', "y'", 'z2']],
    [3, '2R 2L 2U', ["M'", 'M', "E'"]],
    [3, '2-3Rw 3Rw', ["Lw'", 'x']],
    [4, "r l' Rw Uw2", ['r', "l'", 'Rw', 'Uw2']],
    [4, "2R 3R 2Rw 3Rw' 4Rw 2-3Rw 2-3Rw2", ['r', "l'", 'Rw', "Rw'", 'l', 'x', 'r', "l'", 'r2', 'l2']],
    [4, 'M', ['l', "r'"]],
    [2, 'Rw x', ['x', 'x']],
    [3, "(R U R' U')3", [...Array(3)].flatMap(() => ['R', 'U', "R'", "U'"])],
    [3, "(R U)x2 (R U)*2 (R U)'", ['R', 'U', 'R', 'U', 'R', 'U', 'R', 'U', "U'", "R'"]],
    [3, '[R, U]', ['R', 'U', "R'", "U'"]],
    [3, "[F: R U R' U']", ['F', 'R', 'U', "R'", "U'", "F'"]],
    [3, '[R: [U, D2]]', ['R', 'U', 'D2', "U'", 'D2', "R'"]],
    [3, '[R U, F]2', ['R', 'U', 'F', "U'", "R'", "F'", 'R', 'U', 'F', "U'", "R'", "F'"]],
    [3, '  ', []],
    [3, 'R, U. F', ['R', 'U', 'F']],
  ];
  for (const [N, text, tokens] of cases) {
    const got = parseNotation(N, text);
    assert.deepEqual(got, { ok: true, moves: tokens }, `${N}×${N} "${text}"`);
  }
});

test('a bad piece of text is named with where it starts, and nothing is returned to apply', () => {
  const cases = [
    // [N, text, token, index]
    [3, 'R U Q', 'Q', 4],
    [3, "R U R' U'' F", "U''", 7],
    [3, 'R U2 3', '3', 5],
    [2, 'M', 'M', 0],
    [2, 'R r', 'r', 2],
    [3, '5R', '5R', 0],
    [4, '2-3R', '2-3R', 0],
    [3, '(R U', '(', 0],
    [3, 'R U)', ')', 3],
    [3, '[R U]', '[', 0],
    [3, '[R, U', '[', 0],
    [3, 'R : U', ':', 2],
    [3, 'Xw', 'Xw', 0],
    [3, 'R22', 'R22', 0],
  ];
  for (const [N, text, token, at] of cases) {
    const got = parseNotation(N, text);
    assert.equal(got.ok, false, `${N}×${N} "${text}" is refused`);
    assert.equal(got.moves, undefined);
    assert.equal(got.token, token, `${N}×${N} "${text}" names ${token}`);
    assert.equal(got.at, at, `${N}×${N} "${text}" at ${at}`);
    assert.match(got.message, new RegExp(`character ${at + 1}`));
  }
});

test('block and slice spellings turn the same layers as the spellings they stand for', () => {
  const same = [
    [4, '3Rw', "Rw l'"],
    [4, '2-3Rw', "r l'"],
    [4, '4Rw', 'x'],
    [3, 'r', 'R M\''],
    [3, '2-3Rw', "M' L'"],
    [4, 'M2', "l2 r2"],
    [3, '[R, U]', "R U R' U'"],
  ];
  for (const [N, a, b] of same) {
    const start = applyMoves(N, solvedState(N), randomScramble(N, seededRandom(7)));
    const pa = parseNotation(N, a);
    const pb = parseNotation(N, b);
    assert.ok(sameState(applyMoves(N, start, pa.moves), applyMoves(N, start, pb.moves)), `${N}×${N}: ${a} = ${b}`);
  }
});

test('x with a number right after a bracket repeats it; apart from the bracket it is refused as unclear', () => {
  // [text, the plain moves it means (by the independent model), or the piece refused and where]
  const cases = [
    ["(R U R' U')x2", "R U R' U' R U R' U'"],
    ['[R, U]x2', "R U R' U' R U R' U'"],
    ["(R U) x", 'R U x'],
    ["(R U) x'", "R U x'"],
    ['(R U)2 x2', 'R U R U x2'],
    ['R U x2', 'R U x2'],
    ['(x2) (R U)', 'x2 R U'],
    ["(R U R' U') x2", { token: 'x2', at: 12 }],
    ['[R, U]  x3', { token: 'x3', at: 8 }],
    ["(R U)\nx2'", { token: "x2'", at: 6 }],
  ];
  for (const [text, want] of cases) {
    const got = parseNotation(3, text);
    if (typeof want === 'string') {
      assert.equal(got.ok, true, `"${text}" is read`);
      const meant = toEngine(play(solvedCube(3), want.split(' ')));
      assert.deepEqual([...applyMoves(3, solvedState(3), got.moves)], [...meant], `"${text}" turns as ${want}`);
    } else {
      assert.equal(got.ok, false, `"${text}" is refused`);
      assert.deepEqual({ token: got.token, at: got.at }, want, `"${text}"`);
      assert.match(got.message, /repeat.*whole cube|whole cube.*repeat/, got.message);
    }
  }
});
