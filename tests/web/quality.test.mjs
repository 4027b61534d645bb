// What a cuber sees in a solution: short, with no turn undone by the next,
// near-solved cubes solved in a few turns, stages already done said to be.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { tableBuilding } from '../../web/engine/search.js';
import { LIMITS } from './solution-limits.mjs';
import { targets2 } from '../../web/engine/solve-2x2.js';
import { targets3 } from '../../web/engine/solve-3x3.js';
import { targets4 } from '../../web/engine/solve-4x4.js';
import { solve, stagesFor } from '../../web/engine/solver.js';
import { applyMoves, geometry, invertMove, isSolved, readMove, seededRandom, solvedState } from '../../web/model/sticker-cube.js';

const TARGETS = { 2: targets2, 3: targets3, 4: targets4 };

// Every table the page ships built (web/engine/tables.js) is built again here as
// the solves below use it, and must come out the same: if not, run
// node scripts/make-tables.mjs.
const tableCheck = tableBuilding({ check: true });

// Cubes in random states: a long random sequence of every kind of turn, far
// past the point where these puzzles are mixed.
const TURNS = { 2: 'UDRLFB', 3: 'UDRLFB', 4: 'UDRLFBudrlfb' };
function randomState(N, rnd, length = 80) {
  const seq = Array.from({ length }, () => TURNS[N][Math.floor(rnd() * TURNS[N].length)] + ['', "'", '2'][Math.floor(rnd() * 3)]);
  return applyMoves(N, solvedState(N), seq);
}

// Plays the solution stage by stage: each stage's goal holds where it ends,
// the cube ends solved, and two neighbouring turns of the same layers (which
// would merge or cancel) stand only at the end of a stage whose goal needs
// the first of them there. Returns the number of those.
function play(N, method, start, sol, label) {
  // Each face's colour is the one it shows once solved, the way the
  // solution leaves the cube held.
  const t = TARGETS[N](applyMoves(N, start, sol.stages.flatMap((st) => st.steps.flatMap((step) => step.moves))));
  const defs = stagesFor(N, method);
  let s = start;
  let prev = null;
  let kept = 0;
  sol.stages.forEach((stage, i) => {
    stage.steps.forEach((step) => {
      assert.ok(step.name && step.moves.length, `${label}: every step is named and turns something`);
      step.moves.forEach((m, j) => {
        if (prev && readMove(prev.move).base === readMove(m).base) {
          assert.notEqual(prev.stage, i, `${label}: "${prev.move} ${m}" merge inside "${stage.name}"`);
          // Across stages: without that last turn the earlier stage would not
          // have reached its goal.
          const undo = applyMoves(N, prev.state, [invertMove(prev.move)]);
          assert.ok(!defs[prev.stage].done(undo, t), `${label}: "${prev.move}" ends "${sol.stages[prev.stage].name}" without being needed there`);
          kept++;
        }
        s = applyMoves(N, s, [m]);
        prev = { move: m, stage: i, state: s };
      });
    });
    assert.ok(defs[i].done(s, t), `${label}: stage "${stage.name}" reaches its goal`);
  });
  assert.ok(isSolved(s, N), `${label}: solved`);
  return kept;
}

// [N, method, cubes]; the caps are LIMITS.
const CASES = [
  [2, 'beginner', 120],
  [2, 'speed', 120],
  [3, 'beginner', 120],
  [3, 'speed', 120],
  [4, 'beginner', 40],
  [4, 'speed', 40],
];

for (const [N, method, cubes] of CASES) {
  const [meanCap, maxCap] = LIMITS[`${N} ${method}`];
  test(`${N}×${N} ${method}: ${cubes} random-state cubes solved stage by stage, short, with no turn undone by the next`, () => {
    const rnd = seededRandom(9000 + 10 * N + method.length);
    let total = 0;
    let longest = 0;
    let kept = 0;
    for (let i = 0; i < cubes; i++) {
      const start = randomState(N, rnd);
      const sol = solve(N, start, method);
      kept += play(N, method, start, sol, `#${i}`);
      total += sol.moveCount;
      longest = Math.max(longest, sol.moveCount);
    }
    assert.ok(total / cubes <= meanCap, `mean ${(total / cubes).toFixed(1)} > ${meanCap}`);
    assert.ok(longest <= maxCap, `longest ${longest} > ${maxCap}`);
    // Turns kept apart by a stage goal stay rare.
    assert.ok(kept <= cubes / 4, `${kept} neighbouring turns of one layer in ${cubes} solutions`);
  });
}

test('a cube one or two turns from solved, held any way, gets its shortest way', () => {
  const cases = [
    // [N, turns from solved, at most]
    [2, 'F', 1], [2, 'R', 1], [2, 'F2', 1], [2, "U'", 1], [2, 'D', 1], [2, "L'", 1], [2, 'B2', 1],
    [2, 'x2 R', 1], [2, "y F'", 1], [2, 'R U', 2], [2, "z F2 R'", 2],
    [3, 'R', 1], [3, "D'", 1], [3, 'M', 2], [3, "E'", 2], [3, 'S2', 2], [3, 'x2 R', 1], [3, "y' B", 1], [3, "R U' F", 3],
    [4, 'R', 1], [4, 'x2 R', 1], [4, 'r', 1], [4, "Rw'", 1], [4, 'u2', 1], [4, 'z l', 1], [4, "y2 Fw R", 2], [4, "x' d2", 1],
  ];
  for (const [N, seq, most] of cases)
    for (const method of ['beginner', 'speed']) {
      const start = applyMoves(N, solvedState(N), seq);
      const sol = solve(N, start, method);
      assert.ok(sol.moveCount <= most, `${N}×${N} ${method} ${seq}: ${sol.moveCount} moves`);
      play(N, method, start, sol, `${N} ${method} ${seq}`);
      assert.match(sol.stages.flatMap((st) => st.steps)[0].name, /^Straight to solved/, `${N} ${seq}`);
    }
});

test('stages a cube has already reached are skipped, and the card says so', () => {
  const cases = [
    // [N, method, set-up, stages skipped, wording of the first stage played]
    [3, 'speed', "R U R' U' R' F R2 U' R' U' R U R' F'", 3, /^Cross, First two layers and Orient last layer were already done on this cube/],
    [3, 'beginner', "R U R' U R U2 R'", 4, /^White cross, White corners, Middle layer and Yellow cross were already done on this cube/],
    [4, 'speed', "R U R' U' R' F R2 U' R' U' R U R' F'", 5, /^Centres, Pair the edges, Cross, First two layers and Orient last layer were already done/],
  ];
  for (const [N, method, seq, skipped, wording] of cases) {
    const start = applyMoves(N, solvedState(N), seq);
    const sol = solve(N, start, method);
    play(N, method, start, sol, seq);
    sol.stages.slice(0, skipped).forEach((st) => {
      assert.ok(st.skipped && !st.steps.length, `${seq}: "${st.name}" skipped`);
      assert.match(st.goal, /^Already done on this cube/);
    });
    assert.ok(!sol.stages[skipped].skipped && sol.stages[skipped].steps.length, seq);
    assert.match(sol.stages[skipped].goal, wording, seq);
  }
});

test('stage names say the colours the cube really has', () => {
  // Held upside down, the 3×3 builds its yellow cross on the bottom (the
  // speed method told to build it on yellow).
  const upsideDown = applyMoves(3, solvedState(3), "x2 R U2 F' L D2 B R' U F2");
  for (const method of ['beginner', 'speed']) {
    const sol = solve(3, upsideDown, method, { crossColour: 'yellow' });
    assert.match(sol.stages[0].name + sol.stages[0].goal, /yellow/i, method);
    assert.doesNotMatch(sol.stages[0].name + sol.stages[0].goal, /white/i, method);
  }
  assert.deepEqual(solve(3, upsideDown, 'beginner').stages.map((st) => st.name).slice(0, 4), ['Yellow cross', 'Yellow corners', 'Middle layer', 'White cross']);
});

test('four identical triggers in a row are never played: the shorter reverse is', () => {
  const rnd = seededRandom(31);
  for (let i = 0; i < 40; i++) {
    const sol = solve(3, randomState(3, rnd), 'beginner');
    for (const step of sol.stages.flatMap((st) => st.steps)) assert.doesNotMatch(step.name, /×[45]/, step.name);
  }
});

test('the tables the page ships are the ones the code builds', () => {
  // Each use above rebuilt the shipped table and compared it; most of them
  // are used by the runs above.
  assert.ok(tableCheck.checked.size >= 60, `${tableCheck.checked.size} shipped tables checked`);
});

test('a 4×4 whose only fault is its centres gets centre commutators, not a whole solve', () => {
  const g = geometry(4);
  const centre = (f, k) => g.pieces.centres.filter((i) => g.stickers[i].f === f)[k];
  const cases = [
    // [label, the centre pieces swapped (face, index on face), at most]
    ['top and front centre pieces swapped', [[0, 1], [2, 2]], 16],
    ['two pairs swapped', [[0, 1], [2, 2], [1, 0], [5, 3]], 24],
  ];
  for (const [label, swaps, most] of cases) {
    const start = Uint8Array.from(solvedState(4));
    for (let k = 0; k < swaps.length; k += 2) {
      const a = centre(...swaps[k]);
      const b = centre(...swaps[k + 1]);
      [start[a], start[b]] = [start[b], start[a]];
    }
    for (const method of ['beginner', 'speed']) {
      const sol = solve(4, start, method);
      assert.ok(sol.moveCount <= most, `${label} ${method}: ${sol.moveCount} moves`);
      play(4, method, start, sol, label);
      assert.match(sol.stages[0].steps[0].name, /^Only centre pieces are out of place/, label);
    }
  }
});
