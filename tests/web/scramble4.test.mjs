import assert from 'node:assert/strict';
import { test } from 'node:test';
import { validate } from '../../web/engine/validate.js';
import { applyMoves, geometry, invertMoves, isSolved, sameState, seededRandom, solvedState } from '../../web/model/sticker-cube.js';
import { readFileSync } from 'node:fs';
import { buildShipped4, drawState4, loadTables4, scramble4, solveJob4, TURNS4 } from '../../web/search/four/random-state-4x4.js';
import { fromEngine, isSolvedCube, play, solvedCube, toEngine } from './independent-cube.mjs';
import { randomMoves } from '../../web/scramble/scrambler.js';

// The scrambles below search with the shipped tables, as the page's worker does.
loadTables4(readFileSync(new URL('../../web/scramble/tables4.bin', import.meta.url)));

const g = geometry(4);
const F = 'URFDLB';
const faceOf = (i) => g.stickers[i].f;
const letters = (group, state) => group.map((i) => F[state[i]]).sort().join('');
const U_CENTRES = g.pieces.centres.filter((i) => faceOf(i) === 0);
const CORNER_SLOTS = g.pieces.corners.map((group) => group.map((i) => F[faceOf(i)]).sort().join(''));
const WING_SLOTS = g.pieces.edges.map((e) => e.stickers);

function chiSquare(observed, proportions) {
  const n = observed.reduce((a, b) => a + b, 0);
  return observed.reduce((sum, o, i) => sum + (o - n * proportions[i]) ** 2 / (n * proportions[i]), 0);
}
// Upper 0.1% points of the chi-square distribution.
const CHI2_999 = { 2: 13.82, 6: 22.46, 23: 49.73 };

// Yellow centres on the U face: with the 24 centres' colours in a random
// arrangement, k of the 4 are yellow with the hypergeometric chance
// C(4,k)·C(20,4−k)/C(24,4); bins 0, 1, 2 or more.
const YELLOW_ON_U = [4845 / 10626, 4560 / 10626, 1221 / 10626];
const yellowBin = (state) => Math.min(2, U_CENTRES.filter((i) => state[i] === 0).length);

test('4×4 random states: legal, held with the down-back-left corner home, and spread as every state is', () => {
  const rnd = seededRandom(404);
  const n = 3000;
  const yellow = [0, 0, 0];
  const urfSlot = new Array(7).fill(0);
  const wingSlot = new Array(24).fill(0);
  const dbl = CORNER_SLOTS.indexOf('BDL');
  const urfHome = g.pieces.corners[CORNER_SLOTS.indexOf('FRU')];
  const otherSlots = CORNER_SLOTS.map((_, k) => k).filter((k) => k !== dbl);
  const wing0 = WING_SLOTS[0].map(faceOf).map((f) => F[f]).join('');
  for (let i = 0; i < n; i++) {
    const state = drawState4(rnd);
    if (i < 100) assert.deepEqual(validate(4, state), { ok: true });
    assert.equal(letters(g.pieces.corners[dbl], state), 'BDL');
    assert.deepEqual(g.pieces.corners[dbl].map((s) => state[s]), g.pieces.corners[dbl].map(faceOf));
    yellow[yellowBin(state)]++;
    urfSlot[otherSlots.findIndex((k) => letters(g.pieces.corners[k], state) === letters(urfHome, solvedState(4)))]++;
    // A wing is known by its colours in its stickers' order.
    wingSlot[WING_SLOTS.findIndex((st) => st.map((s) => F[state[s]]).join('') === wing0)]++;
  }
  assert.ok(chiSquare(yellow, YELLOW_ON_U) < CHI2_999[2], `yellow on U ${yellow}`);
  assert.ok(chiSquare(urfSlot, new Array(7).fill(1 / 7)) < CHI2_999[6], `URF corner places ${urfSlot}`);
  assert.ok(chiSquare(wingSlot, new Array(24).fill(1 / 24)) < CHI2_999[23], `wing places ${wingSlot}`);

  // The same statistic on 20 random turns of the turn set, which leave the
  // centres too near home, is far past the line: the check can fail.
  const short = [0, 0, 0];
  for (let i = 0; i < n; i++) short[yellowBin(applyMoves(4, solvedState(4), randomMoves(4, 20, rnd)))]++;
  assert.ok(chiSquare(short, YELLOW_ON_U) > 3 * CHI2_999[2], `20 random turns: yellow on U ${short}`);
});

// Cubes a few turns from solved, whose stages all end quickly: each stage
// and the 3×3 search are exercised, and the turns read backwards make
// exactly the cube solved.
test('4×4 reduction: the solution ends on the solved cube held home, in the scramble turns', () => {
  const cases = ['R U F', "Rw U2 Fw' R", "R U F' D2 L B' U2 R'", "Rw2 U R' Uw2 F2 D", "Uw R U Rw' F"];
  for (const scramble of cases) {
    const state = applyMoves(4, solvedState(4), scramble);
    const job = solveJob4(state);
    let r = job.next();
    while (!r.done) r = job.next();
    const solution = r.value;
    assert.ok(solution.every((m) => TURNS4.includes(m)), `${scramble}: ${solution.join(' ')}`);
    assert.ok(sameState(applyMoves(4, state, solution), solvedState(4)), `${scramble}: ${solution.join(' ')}`);
    assert.ok(sameState(applyMoves(4, solvedState(4), invertMoves(solution)), state), scramble);
    assert.ok(isSolved(applyMoves(4, state, solution), 4));
  }
});

// Random cubes, as the page's worker makes them: the turns, played on the
// independent model from solved, make exactly the drawn cube, in the turns
// competitions write. Every cube here has centre colours spread, wings and
// corners anywhere, so each phase of the reduction and both parities occur.
// Length: at most 50 turns, as competitions' scrambles are.
test('4×4 random-state scrambles make the drawn cube on an independent model', () => {
  const rnd = seededRandom(2312);
  for (let i = 0; i < 3; i++) {
    const { moves, state } = scramble4(rnd);
    assert.ok(moves.every((m) => TURNS4.includes(m)), moves.join(' '));
    assert.deepEqual([...toEngine(play(solvedCube(4), moves))], [...state], moves.join(' '));
    assert.ok(moves.length <= 50, `${moves.length} turns: ${moves.join(' ')}`);
  }
  // A cube whose first searches find no whole solution within 50 (the
  // shortest reduction leaves the 3×3 too few turns) still gets one.
  const hard = drawState4(seededRandom(54));
  const solution = runJob(solveJob4(hard));
  assert.ok(solution.length <= 50, `${solution.length} turns`);
  assert.ok(isSolvedCube(play(fromEngine(4, hard), solution)), solution.join(' '));
  // A bad state is refused, not "solved".
  const broken = solvedState(4);
  const wing = g.pieces.edges[0].stickers;
  [broken[wing[0]], broken[wing[1]]] = [broken[wing[1]], broken[wing[0]]];
  assert.throws(() => runJob(solveJob4(broken)), /wing/);
});

// The page's worker takes the distance tables from the shipped file: it must
// hold, byte for byte, what the code builds (scripts/make-scramble4-tables.mjs
// writes it). A file of another size is refused, not read as tables.
test('4×4 tables: the shipped file holds exactly what the code builds', () => {
  const shipped = readFileSync(new URL('../../web/scramble/tables4.bin', import.meta.url));
  const built = buildShipped4();
  assert.equal(shipped.length, built.length);
  assert.ok(Buffer.from(built).equals(shipped), 'web/scramble/tables4.bin differs from the tables the code builds: run scripts/make-scramble4-tables.mjs');
  assert.throws(() => loadTables4(shipped.subarray(1)), /bytes, not/);
});

function runJob(job) {
  let r = job.next();
  while (!r.done) r = job.next();
  return r.value;
}
