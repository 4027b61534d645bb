// The split finder against reconstructions of CFOP and beginner solves,
// judged by goals written here on the independent model (stickers as points
// with normals), not by the engine's own stage checks.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { againstEngine, findSplits } from '../../web/engine/splits.js';
import { solve } from '../../web/engine/solver.js';
import { applyMoves, invertMoves, solvedState, splitMoves } from '../../web/model/sticker-cube.js';
import { fromEngine, play, isSolvedCube } from './independent-cube.mjs';

// --- CFOP goals on the independent model ---------------------------------------

const key = (v) => v.join(',');
const dot = (a, b) => a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
const NORMALS = [[0, 1, 0], [1, 0, 0], [0, 0, 1], [0, -1, 0], [-1, 0, 0], [0, 0, -1]];

function look(cube) {
  const M = cube.N - 1;
  const centre = new Map();
  const cubies = new Map();
  for (const s of cube.stickers) {
    if (s.p.filter((x) => x !== 0).length === 1) centre.set(key(s.n), s.c);
    if (!cubies.has(key(s.p))) cubies.set(key(s.p), []);
    cubies.get(key(s.p)).push(s);
  }
  const solvedCubie = (list) => list.every((s) => s.c === centre.get(key(s.n)));
  return { M, centre, cubies: [...cubies.values()], solvedCubie };
}

// For the cross on the face with normal d: how far the solve is.
//   0 nothing, 1 the cross, 1 + k with k pairs (k < 4), 5 F2L, 6 OLL, 7 solved.
function cfopLevel(cube, d) {
  const { M, centre, cubies, solvedCubie } = look(cube);
  const layer = (list) => dot(list[0].p, d);
  const cross = cubies.filter((c) => c.length === 2 && layer(c) === M);
  if (!cross.every(solvedCubie)) return 0;
  let pairs = 0;
  for (const corner of cubies.filter((c) => c.length === 3 && layer(c) === M)) {
    const p = corner[0].p.map((x, i) => (d[i] ? 0 : x));
    const edge = cubies.find((c) => key(c[0].p) === key(p));
    if (solvedCubie(corner) && solvedCubie(edge)) pairs++;
  }
  if (pairs < 4) return 1 + pairs;
  const top = d.map((x) => -x);
  const topColour = centre.get(key(top));
  if (!cube.stickers.every((s) => key(s.n) !== key(top) || s.c === topColour)) return 5;
  return cubies.every(solvedCubie) ? 7 : 6;
}

// The moves at which each level is first reached with the cross colour of
// the first cross made; what the finder must report.
function cfopOracle(scrambled, moves) {
  let cube = fromEngine(3, scrambled);
  const cubes = [cube];
  for (const m of moves) cubes.push((cube = play(cube, [m])));
  let colour = null;
  const at = [];
  for (let i = 0; i < cubes.length; i++) {
    const { centre } = look(cubes[i]);
    for (const d of NORMALS) {
      if (colour !== null && centre.get(key(d)) !== colour) continue;
      const level = cfopLevel(cubes[i], d);
      if (level >= 1 && colour === null) colour = centre.get(key(d));
      while (colour !== null && at.length < level) at.push(i);
    }
  }
  return { colour, at, solved: isSolvedCube(cubes[cubes.length - 1]) };
}

// --- Reconstructions ---------------------------------------------------------------

// Built as a cuber solves: a cross, four pairs with the usual inserts, an
// OLL and a PLL; the scramble is the whole read backwards, so each
// reconstruction solves its scramble by construction (checked below on the
// independent model, not assumed).
const CROSS = "F R' D2 L";
const PAIRS = ["U R U' R'", "L' U' L", "U2 R' U R", "L U L'"];
const SUNE = "R U R' U R U2 R'";
const T_PERM = "R U R' U' R' F R2 U' R' U' R U R' F'";
// Read with yellow at the bottom: the same solve turned over by x2.
const X2 = { U: 'D', D: 'U', F: 'B', B: 'F', R: 'R', L: 'L' };
// After a y, the old right face is in front.
const Y = { R: 'F', F: 'L', L: 'B', B: 'R', U: 'U', D: 'D' };
const relabel = (seq, map) => splitMoves(seq).map((m) => map[m[0]] + m.slice(1)).join(' ');

const RECONSTRUCTIONS = [
  { label: 'white cross, four pairs, Sune, T perm', solve: [CROSS, ...PAIRS, SUNE, T_PERM], colour: 'white' },
  { label: 'yellow cross: the same solve turned over', solve: [CROSS, ...PAIRS, SUNE, T_PERM].map((s) => relabel(s, X2)), colour: 'yellow' },
  { label: 'OLL skip', solve: [CROSS, ...PAIRS, T_PERM], colour: 'white', skipped: 'Orient last layer' },
  { label: 'a pair made during the cross', solve: [CROSS, ...PAIRS.slice(1), SUNE, T_PERM], colour: 'white', freePair: true },
  {
    label: 'a y rotation between pairs',
    solve: [CROSS, PAIRS[0], 'y', ...PAIRS.slice(1).map((s) => relabel(s, Y)), relabel(SUNE, Y), relabel(T_PERM, Y)],
    colour: 'white',
  },
];

// A turn every quarter second, with a pause of 0.6 s before every seventh.
const timed = (moves) => {
  let t = 0;
  return moves.map((move, i) => ({ move, t: (t += 250 + (i % 7 === 0 ? 600 : 0)) }));
};

function fixture(r) {
  const moves = r.solve.flatMap(splitMoves);
  const scrambled = applyMoves(3, solvedState(3), invertMoves(moves.join(' ')));
  return { moves, scrambled };
}

test('CFOP splits match the independent goals, in any colour and hold', () => {
  for (const r of RECONSTRUCTIONS) {
    const { moves, scrambled } = fixture(r);
    const oracle = cfopOracle(scrambled, moves);
    assert.ok(oracle.solved, `${r.label}: the reconstruction solves its scramble`);
    const found = findSplits(3, 'speed', scrambled, timed(moves));
    assert.equal(found.solved, true, r.label);
    assert.equal(found.colour, r.colour, r.label);
    const names = found.stages.map((s) => s.name);
    assert.deepEqual(names, ['Cross', 'First two layers', 'Orient last layer', 'Permute last layer'], r.label);
    // The oracle's levels: the cross, one to four pairs (the fourth is F2L), OLL, solved.
    const [cross, p1, p2, p3, p4, oll, solved] = oracle.at;
    assert.deepEqual(found.stages.map((s) => s.end + 1), [cross, p4, oll, solved], r.label);
    assert.deepEqual(found.stages[1].pairs.map((p) => p.end + 1), [p1, p2, p3, p4], r.label);
    // Moves and times add up to the whole solve (a y costs no move).
    const turns = moves.filter((m) => !/^[xyz]/.test(m)).length;
    assert.equal(found.stages.reduce((n, s) => n + s.moves, 0), turns, r.label);
    assert.equal(found.stages.reduce((n, s) => n + s.ms, 0), timed(moves).at(-1).t, r.label);
    if (r.skipped) assert.equal(found.stages.find((s) => s.name === r.skipped).moves, 0, r.label);
    if (r.freePair) assert.equal(found.stages[1].pairs[0].moves, 0, r.label);
  }
});

test('a reconstruction with a wrong move keeps what it reached and says where it went wrong', () => {
  const { moves, scrambled } = fixture(RECONSTRUCTIONS[0]);
  const wrong = moves.slice();
  const at = moves.length - 5; // inside the T perm
  wrong[at] = wrong[at].endsWith("'") ? wrong[at].slice(0, -1) : wrong[at] + "'";
  const oracle = cfopOracle(scrambled, wrong);
  assert.equal(oracle.solved, false);
  const found = findSplits(3, 'speed', scrambled, timed(wrong));
  assert.equal(found.solved, false);
  assert.deepEqual(found.stages.map((s) => s.name), ['Cross', 'First two layers', 'Orient last layer']);
  // The OLL was kept up to the start of the PLL (whose first moves break it)
  // and never came back: the mistake is after that.
  assert.ok(found.wrongAfter >= found.stages[2].end + 1 && found.wrongAfter <= at, `wrong after ${found.wrongAfter}`);
});

test('the beginner method splits a solve into its seven stages, each ending where its goal first holds', () => {
  const { moves, scrambled } = fixture(RECONSTRUCTIONS[0]);
  const oracle = cfopOracle(scrambled, moves);
  const found = findSplits(3, 'beginner', scrambled, timed(moves));
  assert.equal(found.stages.length, 7);
  const ends = found.stages.map((s) => s.end + 1);
  assert.equal(ends[0], oracle.at[0], 'cross');
  assert.equal(ends[2], oracle.at[4], 'two layers');
  assert.equal(ends[6], moves.length, 'solved');
  for (let k = 1; k < 7; k++) assert.ok(ends[k] >= ends[k - 1], 'in order');
});

test('bad move lists are refused by name, and nothing is split', () => {
  const { scrambled } = fixture(RECONSTRUCTIONS[0]);
  const cases = [
    [null, /not a list/],
    [[{ move: 'R', t: 5 }, { move: 'Q', t: 9 }], /Move 2 \("Q"\)/],
    [[{ move: 'R', t: 5 }, { move: 'U', t: 1 }], /Move 2 is not a timed move/],
    [[{ move: 'r', t: 5 }], /Move 1 \("r"\) is not a turn of the 3×3/],
    [[{ move: 'R' }], /Move 1 is not a timed move/],
  ];
  for (const [moves, why] of cases) {
    const found = findSplits(3, 'speed', scrambled, moves);
    assert.match(found.error, why);
    assert.deepEqual(found.stages, []);
  }
});

test('2×2 and 4×4 solves are split by their own methods', () => {
  // 2×2: a first layer on the left face, then a one-look last layer.
  const moves2 = splitMoves("z' R U R' U' R U R' z U R U R' U R U2 R'");
  const s2 = applyMoves(2, solvedState(2), invertMoves(moves2.join(' ')));
  const two = findSplits(2, 'speed', s2, timed(moves2));
  assert.equal(two.solved, true);
  assert.equal(two.stages.at(-1).end + 1, moves2.length);

  // 4×4: a last-layer algorithm on an otherwise solved cube: centres and
  // edges are done before the first move.
  const moves4 = splitMoves(SUNE);
  const s4 = applyMoves(4, solvedState(4), invertMoves(SUNE));
  const four = findSplits(4, 'speed', s4, timed(moves4));
  assert.equal(four.solved, true);
  assert.deepEqual(four.stages.slice(0, 2).map((s) => s.moves), [0, 0]);
  assert.equal(four.stages.at(-1).end + 1, moves4.length);
});

test("beside each stage, the moves the trainer's own solution spends on it", () => {
  const { moves, scrambled } = fixture(RECONSTRUCTIONS[0]);
  const found = findSplits(3, 'speed', scrambled, timed(moves));
  const rows = againstEngine(3, 'speed', scrambled, found);
  assert.deepEqual(rows.map((r) => r.yours), found.stages.map((s) => s.moves));
  // The engine's stages, played on the independent model, solve the cube.
  const engine = solve(3, scrambled, 'speed');
  const all = engine.stages.flatMap((st) => st.steps.flatMap((step) => step.moves));
  assert.ok(isSolvedCube(play(fromEngine(3, scrambled), all)));
  assert.equal(rows.reduce((n, r) => n + r.engine, 0), all.filter((m) => !/^[xyz]/.test(m)).length);
});
