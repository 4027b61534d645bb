import assert from 'node:assert/strict';
import { test } from 'node:test';
import { solve } from '../../web/engine/solver.js';
import * as L from '../../web/engine/case-library.js';
import { applyMoves, isRotation, isSolved, seededRandom, solvedState } from '../../web/model/sticker-cube.js';

// Cubes in random states: a long random sequence of face turns, seeded.
function randomStates(count, seed) {
  const rnd = seededRandom(seed);
  const T = ['U', 'D', 'R', 'L', 'F', 'B'];
  return Array.from({ length: count }, () =>
    applyMoves(3, solvedState(3), Array.from({ length: 60 }, () => T[Math.floor(rnd() * 6)] + ['', "'", '2'][Math.floor(rnd() * 3)])),
  );
}
const turns = (stage) => stage.steps.reduce((n, st) => n + st.moves.filter((m) => !isRotation(m)).length, 0);
const ollNames = new Set(L.getSet('oll').cases.map((c) => c.name));
const pllNames = new Set(L.getSet('pll').cases.map((c) => `PLL ${c.name}`));
const caseStep = (stage, names) => stage.steps.filter((st) => [...names].some((n) => st.name.startsWith(`${n} (`)));

test('3×3 speed method on random-state cubes: solved, the last layer in one look each, named from the library, within its caps', () => {
  // Caps with a margin over the longest seen (cross 8, last layer 16 and 18
  // with the turns of the top; whole solution 66 on 300 cubes).
  const CAPS = [8, 40, 17, 19];
  let total = 0;
  const cubes = randomStates(24, 2026);
  for (const start of cubes) {
    const sol = solve(3, start, 'speed');
    const flat = sol.stages.flatMap((st) => st.steps.flatMap((s) => s.moves));
    assert.ok(isSolved(applyMoves(3, start, flat), 3));
    // A step joined with the next stage's first step, where a turn merges
    // across the boundary ("…; then PLL Aa"), carries that stage's turns too.
    const cap = (st, i) => CAPS[i] + (st.steps.some((x) => x.name.includes('; then ')) ? CAPS[i + 1] ?? 0 : 0);
    sol.stages.forEach((st, i) => assert.ok(turns(st) <= cap(st, i), `stage ${i + 1}: ${turns(st)} turns`));
    // One algorithm each (a skip is allowed), named for its case. A stage
    // whose step was joined into the stage before holds nothing of its own.
    const [, , oll, pll] = sol.stages.map((st) => (st.steps.length ? st : { ...st, skipped: true }));
    assert.ok(caseStep(oll, ollNames).length <= 1 && (oll.skipped || caseStep(oll, ollNames).length === 1), oll.steps.map((s) => s.name).join(' | '));
    assert.ok(pll.skipped || caseStep(pll, pllNames).length === 1 || pll.steps.every((s) => /^(Align|Turn) the top|^PLL /.test(s.name)), pll.steps.map((s) => s.name).join(' | '));
    total += sol.moveCount;
  }
  assert.ok(total / cubes.length <= 58, `mean ${(total / cubes.length).toFixed(1)}`);
});

test('the cross colour setting: white, yellow, or the shorter of both', () => {
  const [a, b, c] = randomStates(3, 99);
  for (const start of [a, b, c]) {
    const white = solve(3, start, 'speed', { crossColour: 'white' });
    const yellow = solve(3, start, 'speed', { crossColour: 'yellow' });
    const both = solve(3, start, 'speed');
    assert.ok(!white.stages[0].steps.some((s) => /^Hold the cube/.test(s.name)));
    assert.match(yellow.stages[0].steps[0].name, /^Hold the cube with yellow on the bottom/);
    assert.match(yellow.stages[0].name + yellow.stages[0].goal, /yellow cross/i);
    assert.ok(both.moveCount <= Math.min(white.moveCount, yellow.moveCount) + 3, `${both.moveCount} vs ${white.moveCount}/${yellow.moveCount}`);
  }
});

test("the user's own algorithm is played where set, and only when it fits its case", () => {
  const T = L.getCase('pll:T');
  const own = "(R U R' U') R' F R2 U' R' U' R U R' F'";
  // A cube with a T permutation: its own algorithm backwards.
  const start = applyMoves(3, solvedState(3), L.readAlgorithm(3, T.algorithms[0]).moves.slice().reverse().map((m) => (m.endsWith("'") ? m.slice(0, -1) : m.endsWith('2') ? m : `${m}'`)));
  try {
    L.setPreferredAlgorithms({ 'pll:T': own, 'pll:Jb': "R U R'" });
    assert.equal(L.preferredAlgorithm('pll:Jb'), null, 'a text that does not solve its case is not kept');
    const sol = solve(3, start, 'speed', { crossColour: 'white' });
    assert.ok(sol.stages[3].steps.some((s) => s.name === `PLL T (${own})`), sol.stages[3].steps.map((s) => s.name).join(' | '));
  } finally {
    L.setPreferredAlgorithms({});
  }
  const plain = solve(3, start, 'speed', { crossColour: 'white' });
  assert.ok(plain.stages[3].steps.some((s) => s.name.startsWith('PLL T (')));
});

test('2×2 speed method on random-state cubes, judged on the independent model: the last layer in one look, named for its CLL case', async () => {
  const I = await import('./independent-cube.mjs');
  const cllNames = L.getSet('cll').cases.map((c) => c.name);
  const rnd = seededRandom(2222);
  let total = 0;
  let looks = 0;
  const CUBES = 40;
  for (let i = 0; i < CUBES; i++) {
    const start = I.toEngine(I.randomCube(2, rnd));
    const sol = solve(2, start, 'speed');
    assert.deepEqual(sol.stages.map((s) => s.name), ['First layer', 'Last layer']);
    const [first, last] = sol.stages.map((s) => s.steps.flatMap((st) => st.moves));
    const cube = I.play(I.fromEngine(2, start), first);
    assert.ok(I.solvesState(2, start, [...first, ...last]), `#${i}: solved`);
    // Nothing but a turn of the top left: no case.
    if (last.every((m) => /^U/.test(m))) continue;
    const named = sol.stages[1].steps.filter((s) => /^CLL /.test(s.name));
    assert.equal(named.length, 1, sol.stages[1].steps.map((s) => s.name).join(' | '));
    const name = /^CLL (.*) \(/.exec(named[0].name)[1];
    assert.ok(cllNames.includes(name), name);
    assert.ok(sol.stages[1].steps.length <= 3 && sol.stages[1].steps.filter((s) => !/^CLL /.test(s.name)).every((s) => /^(Turn|Align) the top$/.test(s.name)));
    // The name is the case on the cube: the library's own algorithm for it,
    // with some turn of the top before and after, solves the cube in the
    // independent model too (held as the solution holds it).
    const own = L.readAlgorithm(2, L.getCase(`cll:${name}`).algorithms[0]).moves;
    const tops = ['', 'U', 'U2', "U'"];
    assert.ok(tops.some((a) => tops.some((b) => I.isSolvedCube(I.play(cube, [a, ...own, b].filter(Boolean))))), `#${i}: ${name} is not the case on the cube`);
    looks++;
    total += sol.moveCount;
  }
  assert.ok(looks >= CUBES - 4, `${looks} one-look last layers`);
  // One look: 18 today on average with two; the CLL set brings it under 15.
  assert.ok(total / looks <= 15, `mean ${(total / looks).toFixed(1)}`);
});
