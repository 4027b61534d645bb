import assert from 'node:assert/strict';
import { test } from 'node:test';
import { stagesFor } from '../../web/engine/solver.js';
import { applyMoves, isSolved, randomScramble, sameState, seededRandom, solvedState } from '../../web/model/sticker-cube.js';
import { caseFrom, createDeck } from '../../web/practice/drills.js';
import { reducedWithParity, setup4Job } from '../../web/engine/setup-4x4.js';
import { runUntil4 } from '../../web/search/four/random-state-4x4.js';
import { play, solvedCube, toEngine } from './independent-cube.mjs';

test('a case\'s set-up, turned on a solved cube, gives the case; its steps finish the stage', () => {
  const random = seededRandom(7);
  for (const [N, method, si] of [[2, 'speed', 1], [3, 'speed', 3], [3, 'beginner', 2], [3, 'speed', 0], [4, 'speed', 5]]) {
    let c = null;
    while (!c) c = caseFrom(N, method, si, randomScramble(N, random));
    assert.ok(sameState(applyMoves(N, solvedState(N), c.setup), c.state), `${N} ${method} ${si}`);
    assert.ok(c.name.length > 0);
    if (si === stagesFor(N, method).length - 1) assert.ok(isSolved(applyMoves(N, c.state, c.steps.flatMap((s) => s.moves)), N));
  }
});

test('a 2×2 or 3×3 stage drill\'s set-up is short enough to apply: 11 turns at most on the 2×2, 21 on the 3×3', () => {
  const random = seededRandom(9);
  for (const [N, method] of [[2, 'beginner'], [2, 'speed'], [3, 'beginner'], [3, 'speed']]) {
    stagesFor(N, method).forEach((_, si) => {
      for (let i = 0; i < 2; i++) {
        let c = null;
        while (!c) c = caseFrom(N, method, si, randomScramble(N, random));
        const label = `${N}×${N} ${method} stage ${si + 1}: ${c.setup.join(' ')}`;
        assert.ok(sameState(applyMoves(N, solvedState(N), c.setup), c.state), label);
        assert.ok(c.setup.filter((m) => !/^[xyz]/.test(m)).length <= (N === 2 ? 11 : 21), label);
      }
    });
  }
});

test('a deck draws every case it has found once before any comes again', () => {
  const random = seededRandom(11);
  // The 2×2 beginner's orientation: few cases, all found in 80 cubes.
  const deck = createDeck({ N: 2, method: 'beginner', stage: 1, scramble: (n) => randomScramble(n, random), random });
  deck.explore(80);
  const all = deck.found;
  assert.ok(all >= 4, `found ${all}`);
  const seen = new Set();
  for (let i = 0; i < all; i++) {
    const c = deck.next({ samples: 1 });
    assert.ok(!seen.has(c.key), `case ${c.key} came twice in one round`);
    seen.add(c.key);
  }
  assert.equal(seen.size, deck.found, 'the round covered every case found');
  assert.ok(deck.next());
});

test('a stage left with only a turn of the top is no case: every case is named after an algorithm', () => {
  // A cube whose last layer is permuted but turned: the stage's whole
  // solution is one turn of the top.
  for (const [N, method, si, moves] of [
    [3, 'speed', 3, ['U']],
    [3, 'speed', 3, ['U2']],
    [2, 'speed', 1, ["U'"]],
    [2, 'beginner', 2, ['U']],
  ]) assert.equal(caseFrom(N, method, si, moves), null, `${N} ${method} ${si} ${moves}`);
  const random = seededRandom(5);
  const deck = createDeck({ N: 3, method: 'speed', stage: 3, scramble: (n) => randomScramble(n, random), random });
  for (let i = 0; i < 40; i++) assert.match(deck.next({ samples: 1 }).name, /^PLL /);
});

test('a 4×4 stage drill\'s set-up, searched, is at most 60 turns and makes the case (on the independent model)', () => {
  const random = seededRandom(13);
  for (const [method, si] of [['beginner', 0], ['beginner', 2], ['speed', 3], ['speed', 5]]) {
    let c = null;
    while (!c) c = caseFrom(4, method, si, randomScramble(4, random));
    assert.equal(c.final, false, 'the case\'s own set-up waits for the search');
    const setup = runUntil4(setup4Job(c.state)).value;
    const label = `4×4 ${method} stage ${si + 1}: ${setup.join(' ')}`;
    assert.deepEqual([...toEngine(play(solvedCube(4), setup))], [...c.state], label);
    assert.ok(setup.filter((m) => !/^[xyz]/.test(m)).length <= 60, label);
  }
  // A cube reduced but for a parity (the middle layer's cases often are) is
  // first turned away by wide turns: the way in stays within 60.
  let c = null;
  while (!c || !reducedWithParity(c.state)) c = caseFrom(4, 'beginner', 4, randomScramble(4, random));
  const setup = runUntil4(setup4Job(c.state, seededRandom(3))).value;
  assert.deepEqual([...toEngine(play(solvedCube(4), setup))], [...c.state], setup.join(' '));
  assert.ok(setup.filter((m) => !/^[xyz]/.test(m)).length <= 60, setup.join(' '));
});

test('a stage drill names each face by the colour the case\'s solution builds there', () => {
  const random = seededRandom(17);
  for (const [N, method, si] of [[4, 'beginner', 2], [4, 'speed', 1], [4, 'speed', 4], [2, 'speed', 1], [2, 'beginner', 2]]) {
    for (let i = 0; i < 3; i++) {
      let c = null;
      while (!c) c = caseFrom(N, method, si, randomScramble(N, random));
      const n2 = N * N;
      const label = `${N}×${N} ${method} stage ${si + 1}: ${c.setup.join(' ')}`;
      // Past the 4×4's centres, each face is named by its centre; a 2×2
      // face already one colour by that colour.
      for (let f = 0; f < 6; f++) {
        const face = [...c.state.slice(f * n2, (f + 1) * n2)];
        if (N === 4) assert.equal(c.faces[f], face[5], `${label}: face ${f}`);
        else if (face.every((x) => x === face[0])) assert.equal(c.faces[f], face[0], `${label}: face ${f}`);
      }
    }
  }
  assert.equal(caseFrom(3, 'speed', 3, ['R', 'U', "R'", "U'"])?.faces ?? null, null, 'the 3×3\'s centres name its faces');
});
