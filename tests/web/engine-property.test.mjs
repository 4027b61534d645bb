// The solver judged by the independent puzzle model (independent-cube.mjs):
// uniformly random cubes of every size, every method; each solution must
// solve its cube in that model, reach each stage's goal where the stage
// ends, undo no turn (its canonical form is no shorter) and stay within
// length caps in the outer-block half-turn metric. A few dozen cubes here;
// bench/engine runs 300 per size and method against the goals.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import * as I from './independent-cube.mjs';
import { LIMITS } from './solution-limits.mjs';
import { targets2 } from '../../web/engine/solve-2x2.js';
import { targets3 } from '../../web/engine/solve-3x3.js';
import { targets4 } from '../../web/engine/solve-4x4.js';
import { methodsFor, solve, stagesFor } from '../../web/engine/solver.js';
import { applyMoves, seededRandom, solvedState } from '../../web/model/sticker-cube.js';

const TARGETS = { 2: targets2, 3: targets3, 4: targets4 };

// [N, method, cubes]: a few dozen cubes each; the caps are LIMITS.
const CASES = [
  [2, 'beginner', 30],
  [2, 'speed', 30],
  [2, 'shortest', 30],
  [3, 'beginner', 30],
  [3, 'speed', 30],
  [3, 'shortest', 6],
  [4, 'beginner', 12],
  [4, 'speed', 12],
];

for (const [N, method, cubes] of CASES) {
  const [meanCap, maxCap] = LIMITS[`${N} ${method}`];
  test(`${N}×${N} ${method}: random-state cubes are solved in the independent model, stage by stage, with no turn undone`, () => {
    const rnd = seededRandom(4242 + 10 * N + method.length);
    let total = 0;
    let longest = 0;
    for (let i = 0; i < cubes; i++) {
      const start = I.toEngine(I.randomCube(N, rnd));
      const sol = solve(N, start, method);
      const moves = sol.stages.flatMap((st) => st.steps.flatMap((step) => step.moves));
      const label = `#${i} ${N}×${N} ${method}: ${moves.join(' ')}`;
      assert.ok(I.solvesState(N, start, moves), `${label} does not solve the cube`);
      // Each stage's goal at its end, read in the colours the cube ends with.
      const t = TARGETS[N](applyMoves(N, start, moves));
      const defs = stagesFor(N, method);
      let s = start;
      sol.stages.forEach((stage, k) => {
        for (const step of stage.steps) {
          assert.ok(step.name && step.moves.length, `${label}: a step without a name or turns`);
          s = applyMoves(N, s, step.moves);
        }
        assert.ok(defs[k].done(s, t), `${label}: "${stage.name}" ends without its goal`);
      });
      const k = I.count(N, moves);
      assert.equal(k.undone, 0, `${label}: ${k.undone} turns undone`);
      total += k.obtm;
      longest = Math.max(longest, k.obtm);
    }
    assert.ok(total / cubes <= meanCap, `mean ${(total / cubes).toFixed(1)} > ${meanCap}`);
    assert.ok(longest <= maxCap, `longest ${longest} > ${maxCap}`);
  });
}

test('the issue\'s cases: no D U D\' in the 3×3 corner twists, no u\' u on the 4×4', () => {
  const scramble = "D' F D R2 U' L2 R2 U2 R2 B2 U' F2 D2 R2 F' L' U2 F2 U B2 R2";
  const start = applyMoves(3, solvedState(3), scramble);
  const sol = solve(3, start, 'beginner');
  const flat = sol.stages.flatMap((st) => st.steps.flatMap((step) => step.moves));
  assert.equal(I.count(3, flat).undone, 0, flat.join(' '));
  assert.ok(I.solvesState(3, start, flat));
  const rnd = seededRandom(77);
  for (let i = 0; i < 10; i++) {
    const cube4 = I.toEngine(I.randomCube(4, rnd));
    const moves = solve(4, cube4, 'speed').stages.flatMap((st) => st.steps.flatMap((step) => step.moves));
    assert.equal(I.count(4, moves).undone, 0, moves.join(' '));
  }
});

test('a turn that merges across a stage boundary brings the next step into the earlier stage, which still ends at its goal', () => {
  // The cross ends with F, and the first pair is set up with F' U F: the two
  // F turns cancel, so the cross stage takes that set-up in and ends after it.
  const scramble = "D2 R2 L2 B' D2 U B2 F R' L U2 R2 U' D F2 L2 R2 B D' B D2 U B2 U R'";
  const start = applyMoves(3, solvedState(3), scramble);
  const sol = solve(3, start, 'speed');
  const cross = sol.stages[0];
  const last = cross.steps.at(-1);
  assert.match(last.name, /^Cross, planned in one go; then set up the .* pair/);
  const defs = stagesFor(3, 'speed');
  const t = targets3(start);
  const afterCross = applyMoves(3, start, cross.steps.flatMap((st) => st.moves));
  assert.ok(defs[0].done(afterCross, t), 'the cross holds where its stage ends');
  const moves = sol.stages.flatMap((st) => st.steps.flatMap((step) => step.moves));
  assert.equal(I.count(3, moves).undone, 0);
  assert.ok(I.solvesState(3, start, moves));
});

test('Shortest: one stage for the 2×2 and 3×3, optimal on the 2×2, not offered on the 4×4', () => {
  assert.deepEqual(methodsFor(2), ['beginner', 'speed', 'shortest']);
  assert.deepEqual(methodsFor(3), ['beginner', 'speed', 'shortest']);
  assert.deepEqual(methodsFor(4), ['beginner', 'speed']);
  assert.throws(() => solve(4, applyMoves(4, solvedState(4), 'R U'), 'shortest'), /4×4 has no shortest method/);
  // Known distances: a 2×2 sequence of U R F turns with no shorter way.
  const cases = [
    ['R', 1],
    ["R U R' U'", 4],
    ["R U2 R' U' R U' R'", 7],
  ];
  for (const [seq, length] of cases) {
    const sol = solve(2, applyMoves(2, solvedState(2), seq), 'shortest');
    assert.equal(sol.stages.length, 1);
    assert.equal(sol.moveCount, length, seq);
  }
  // A cube turned as a whole and with faces the 2×2's search never turns.
  const held = applyMoves(2, solvedState(2), "x y' D L' B2 R");
  const sol = solve(2, held, 'shortest');
  assert.equal(sol.moveCount, 4);
  assert.ok(I.solvesState(2, held, sol.stages[0].steps[0].moves));
  // A 3×3 held another way round with its middle slices turned: solved in
  // face turns within the search's bound (it takes the first solution of
  // at most 22 turns it meets, not always the shortest), and a cube a few
  // turns from solved in exactly those few.
  const odd = applyMoves(3, solvedState(3), "z M E' S2 R U' B x");
  const moves = solve(3, odd, 'shortest').stages[0].steps.flatMap((st) => st.moves);
  assert.ok(I.solvesState(3, odd, moves));
  assert.ok(moves.length <= 22 && moves.every((m) => /^[URFDLB]/.test(m)), moves.join(' '));
  assert.equal(solve(3, applyMoves(3, solvedState(3), "y R U' F2 L"), 'shortest').moveCount, 4);
  assert.equal(solve(3, solvedState(3), 'shortest').moveCount, 0);
});

test('Shortest on the 3×3: a cube a few turns from solved is solved in no more turns than made it', () => {
  // [turns from solved, cubes]: seeded sequences of face turns with no two on
  // one face in a row, played in the independent model. The two-phase search
  // alone can give 11 turns for 8, 13 for 9, 15 for 10.
  const rnd = seededRandom(2323);
  const FACES = 'URFDLB';
  const turns = (k) => {
    const out = [];
    while (out.length < k) {
      const f = FACES[Math.floor(rnd() * 6)];
      if (out.length && out[out.length - 1][0] === f) continue;
      out.push(f + ['', "'", '2'][Math.floor(rnd() * 3)]);
    }
    return out;
  };
  for (const [k, cubes] of [[5, 3], [7, 3], [8, 4], [9, 4], [10, 4]]) {
    for (let i = 0; i < cubes; i++) {
      const made = turns(k);
      const start = I.toEngine(I.play(I.solvedCube(3), made));
      const sol = solve(3, start, 'shortest');
      const moves = sol.stages.flatMap((st) => st.steps.flatMap((step) => step.moves));
      const label = `${made.join(' ')} → ${moves.join(' ')}`;
      assert.ok(I.solvesState(3, start, moves), label);
      assert.ok(moves.length <= k, label);
      assert.equal(sol.moveCount, moves.length, label);
    }
  }
});

test('the independent model: known identities, and the canonical form merges only what commutes', () => {
  const identities = [
    [3, "R U R' U' R U R' U' R U R' U' R U R' U' R U R' U' R U R' U'"],
    [4, "Rw x' Lw'"],
    [4, "r R x' Lw'"],
    [3, 'M2 E2 S2 M2 E2 S2'],
    [4, '3Rw L\' x\''],
  ];
  for (const [N, seq] of identities) assert.ok(I.isSolvedCube(I.play(I.solvedCube(N), seq.split(' '))), seq);
  const canon = [
    // [N, moves, canonical length, metric]
    [3, "D U D'", 1, 3],
    [4, "u' u", 0, 4],
    [3, "R U R'", 3, 3],
    [3, "R L R'", 1, 3],
    [4, 'r 2R', 1, 4],
    [3, "U R R' U'", 0, 4],
    // Different blocks of layers stay apart, even where they add up to nothing.
    [4, "Rw R' r'", 3, 4],
  ];
  for (const [N, seq, length, metric] of canon) {
    const moves = seq.split(' ');
    assert.equal(I.canonical(N, moves).length, length, seq);
    assert.equal(I.count(N, moves).obtm, metric, seq);
  }
});
