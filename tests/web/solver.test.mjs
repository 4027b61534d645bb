import { test } from 'node:test';
import assert from 'node:assert/strict';
import { targets2 } from '../../web/engine/solve-2x2.js';
import { targets3 } from '../../web/engine/solve-3x3.js';
import { targets4 } from '../../web/engine/solve-4x4.js';
import { solve, stagesFor } from '../../web/engine/solver.js';
import { solveAsync, solvesElsewhere } from '../../web/engine/solve-async.js';
import { cornerSlot, edgeSlot, piecesSolved } from '../../web/model/piece-lookup.js';
import { COLOR_NAMES, applyMoves, isSolved, randomScramble, seededRandom, solvedState } from '../../web/model/sticker-cube.js';

const TARGETS = { 2: targets2, 3: targets3, 4: targets4 };

// Plays a solution stage by stage, checking each stage's own goal at its end
// and that the whole solves the cube.
function check(N, method, start, solution, label) {
  const defs = stagesFor(N, method);
  assert.equal(solution.stages.length, defs.length, label);
  let s = start;
  // Names speak of the colours this cube has on the bottom and top, once it
  // is held the way the solution's first whole-cube turns hold it.
  const moves = solution.stages.flatMap((st) => st.steps.flatMap((step) => step.moves));
  const lead = moves.slice(0, Math.max(0, moves.findIndex((m) => !/^[xyz]/.test(m))));
  const t = TARGETS[N](applyMoves(N, start, lead));
  const say = (name) =>
    name.replace(/white|yellow/gi, (w) => {
      const c = COLOR_NAMES[/^w/i.test(w) ? t[3] : t[0]];
      return /^[WY]/.test(w) ? c[0].toUpperCase() + c.slice(1) : c;
    });
  solution.stages.forEach((stage, i) => {
    assert.equal(stage.name, say(defs[i].name), label);
    for (const step of stage.steps) {
      assert.ok(step.name, `${label}: every step names its algorithm`);
      s = applyMoves(N, s, step.moves);
    }
    assert.ok(defs[i].done(s, t), `${label}: stage "${stage.name}" reaches its goal`);
  });
  assert.ok(isSolved(s, N), `${label}: solved`);
  // Whole-cube turns move no piece and are not counted.
  const count = solution.stages.flatMap((st) => st.steps).reduce((n, st) => n + st.moves.filter((m) => !/^[xyz]/.test(m)).length, 0);
  assert.equal(solution.moveCount, count, label);
  assert.match(solution.summary, new RegExp(`^${count} moves? in ${defs.length} stages?$`));
}

for (const N of [2, 3, 4]) {
  for (const method of ['beginner', 'speed']) {
    test(`${N}×${N} ${method}: 1000 random scrambles are solved stage by stage`, () => {
      const rnd = seededRandom(1000 * N + method.length);
      for (let i = 0; i < 1000; i++) {
        const scramble = randomScramble(N, rnd);
        const start = applyMoves(N, solvedState(N), scramble);
        check(N, method, start, solve(N, start, method, scramble), `#${i} ${scramble.join(' ')}`);
      }
    });
  }
}

test('a cube held any way round, turned with any face, is still solved', () => {
  // Whole-cube turns move the 3×3 centres, and D, L, B turns move the 2×2's
  // reference corner: the solvers must read the targets from the cube.
  const turns = { 2: ['U', 'D', 'R', 'L', 'F', 'B', 'x', 'y', 'z'], 3: ['U', 'D', 'R', 'L', 'F', 'B', 'x', 'y', 'z', 'M', 'E', 'S'] };
  for (const N of [2, 3]) {
    const rnd = seededRandom(77 + N);
    for (let i = 0; i < 200; i++) {
      const seq = Array.from({ length: 30 }, () => turns[N][Math.floor(rnd() * turns[N].length)] + ['', "'", '2'][Math.floor(rnd() * 3)]);
      const start = applyMoves(N, solvedState(N), seq);
      for (const method of ['beginner', 'speed']) check(N, method, start, solve(N, start, method, null), `${N} ${method} ${seq.join(' ')}`);
    }
  }
});

test('edge cases: a solved cube and a single turn', () => {
  for (const N of [2, 3, 4]) {
    const r = solve(N, solvedState(N), 'beginner');
    assert.equal(r.moveCount, 0);
    assert.match(r.summary, /^0 moves in 0 stages$/);
    for (const method of ['beginner', 'speed']) {
      const one = applyMoves(N, solvedState(N), ['R']);
      check(N, method, one, solve(N, one, method), `${N}×${N} ${method}: R`);
    }
  }
  // A lone inner slice on the 4×4: centres and edges both broken, corners not.
  for (const method of ['beginner', 'speed']) {
    const r = applyMoves(4, solvedState(4), ['r']);
    check(4, method, r, solve(4, r, method), `4×4 ${method}: r`);
  }
});

test('3×3 speed first two layers go pair by pair: each insert finishes one more slot, and nothing finished comes undone', () => {
  const slots = [['DFR', 'FR'], ['DBR', 'BR'], ['DBL', 'BL'], ['DFL', 'FL']].map(([c, e]) => [cornerSlot(3, c), edgeSlot(3, e)]);
  const cross = ['DF', 'DR', 'DB', 'DL'].map((e) => edgeSlot(3, e));
  const rnd = seededRandom(2024);
  for (let i = 0; i < 300; i++) {
    const scramble = randomScramble(3, rnd);
    const start = applyMoves(3, solvedState(3), scramble);
    const sol = solve(3, start, 'speed');
    let s = start;
    for (const step of sol.stages[0].steps) s = applyMoves(3, s, step.moves);
    // The cross may be built on yellow: the cube is then held the other way up.
    const t = targets3(s);
    let done = new Set(slots.flatMap((slot, k) => (piecesSolved(3, s, t, slot) ? [k] : [])));
    let inserts = 0;
    for (const step of sol.stages[1].steps) {
      s = applyMoves(3, s, step.moves);
      assert.ok(piecesSolved(3, s, t, cross), `#${i}: "${step.name}" keeps the cross`);
      const now = new Set(slots.flatMap((slot, k) => (piecesSolved(3, s, t, slot) ? [k] : [])));
      for (const k of done) assert.ok(now.has(k), `#${i}: "${step.name}" keeps finished slots`);
      // Two inserts that meet on one turn are one step, named for both.
      const named = step.name.match(/\binsert the/gi)?.length ?? 0;
      if (named) {
        inserts += named;
        assert.equal(now.size, done.size + named, `#${i}: "${step.name}" finishes ${named} slot(s)`);
      }
      done = now;
    }
    assert.equal(done.size, 4, `#${i} ${scramble.join(' ')}`);
    assert.ok(inserts >= 1, `#${i}: the slots are filled by inserting pairs`);
  }
});

// Where no worker can run (as here), the background solve answers on this
// thread: the same solution as solve(), and a cube that cannot be solved
// is a rejected promise with the solver's reason, not an exception thrown
// at the caller.
test('the background solve without a worker: the same answer as solve(), a fault as a rejection', async () => {
  assert.equal(solvesElsewhere('shortest'), false);
  const start = applyMoves(3, solvedState(3), "R U R' F2 D");
  for (const method of ['shortest', 'beginner']) {
    const sol = await solveAsync(3, start, method);
    assert.deepEqual(sol.stages, solve(3, start, method).stages, method);
  }
  const broken = solvedState(3);
  [broken[0], broken[9]] = [broken[9], broken[0]];
  await assert.rejects(solveAsync(3, broken, 'shortest'), /cannot be solved/);
});
