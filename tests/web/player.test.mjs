import { test } from 'node:test';
import assert from 'node:assert/strict';
import { applyMoves, sameState, solvedState } from '../../web/model/sticker-cube.js';
import { clamp, layout, moveInto, movesText, positionAt, progressLabel, show, stageMarks, stepCount } from '../../web/player/playback.js';
import { play, solvedCube, toEngine } from './independent-cube.mjs';

// Three stages: two moves in two steps, one already done, one move.
const solution = {
  stages: [
    { name: 'A', goal: 'goal A', steps: [{ name: 'a1', moves: ['R', 'U'] }, { name: 'a2', moves: ["F'"] }] },
    { name: 'B', goal: 'goal B', steps: [] },
    { name: 'C', goal: 'goal C', steps: [{ name: 'c1', moves: ['D2'] }] },
  ],
};
const start = solvedState(3);
const model = layout(3, start, solution);

test('each position holds the cube after that many moves', () => {
  assert.equal(model.total, 4);
  assert.deepEqual(model.starts, [0, 3, 3]);
  for (let p = 0; p <= 4; p++) {
    const moves = model.timeline.slice(0, p).map((t) => t.move);
    assert.ok(sameState(model.states[p], applyMoves(3, start, moves)), `position ${p}`);
    assert.equal(moveInto(model, p), p ? moves[p - 1] : null);
  }
});

test('seeking clamps and the timeline maps a point to the nearest position', () => {
  const cases = [[-3, 0], [2.4, 2], [9, 4], ['x', 0]];
  for (const [p, want] of cases) assert.equal(clamp(model, p), want, `clamp ${p}`);
  const points = [[0, 0], [0.1, 0], [0.13, 1], [0.5, 2], [1, 4], [1.7, 4], [-1, 0]];
  for (const [f, want] of points) assert.equal(positionAt(model, f), want, `point ${f}`);
  assert.equal(progressLabel(model, 2), 'Move 2 of 4');
  assert.equal(progressLabel(layout(3, start, { stages: [] }), 0), 'No moves');
});

test('the card shows the next step whole, then each move made on its own, with the step\'s moves to click', () => {
  const cases = [
    // [position, visit, expected]
    [0, -1, { kind: 'step', stage: 0, step: 0, inside: false, move: null, done: [false, false], next: 0, positions: [1, 2] }],
    [1, -1, { kind: 'step', stage: 0, step: 0, inside: true, move: 'R', done: [true, false], next: 1, positions: [1, 2] }],
    [2, -1, { kind: 'step', stage: 0, step: 1, inside: false, move: null, done: [false], next: 0, positions: [3] }],
    [3, -1, { kind: 'step', stage: 2, step: 0, inside: false, move: null, done: [false], next: 0, positions: [4] }],
    [3, 1, { kind: 'already', stage: 1 }],
    [4, -1, { kind: 'end' }],
  ];
  for (const [p, visit, want] of cases) {
    const got = show(model, p, visit);
    assert.equal(got.kind, want.kind, `position ${p}`);
    if (want.kind === 'already') assert.equal(got.stage, want.stage);
    if (want.kind !== 'step') continue;
    assert.deepEqual(
      { kind: got.kind, stage: got.stage, step: got.step, inside: got.inside, move: got.move, done: got.moves.map((m) => m.done), next: got.moves.findIndex((m) => m.next), positions: got.moves.map((m) => m.position) },
      want,
      `position ${p}`,
    );
  }
  assert.equal(show(layout(3, start, { stages: [] }), 0).kind, 'solved');
});

test('stage rows: the current one, the ones behind, and counts in words', () => {
  const row = (p, visit) => stageMarks(model, p, visit).map((m) => (m.current ? 'C' : m.past ? 'P' : '-')).join('');
  assert.equal(row(0), 'C--');
  assert.equal(row(3), 'PPC');
  assert.equal(row(3, 1), 'PC-');
  assert.equal(row(4), 'PPP');
  assert.deepEqual(stageMarks(model, 0).map((m) => m.count), ['3 moves', 'done', '1 move']);
  assert.equal(movesText(1), '1 move');
  // Whole-cube turns are positions to step through but count as no move, as in the summary.
  const held = layout(3, start, {
    stages: [
      { name: 'A', steps: [{ name: 'hold', moves: ['x', 'y2'] }, { name: 'a', moves: ['R', 'U'] }] },
      { name: 'B', steps: [{ name: 'b', moves: ["x'", 'F'] }] },
      { name: 'C', steps: [{ name: 'c', moves: ['z'] }] },
    ],
  });
  assert.deepEqual(stageMarks(held, 0).map((m) => m.count), ['2 moves', '1 move', '0 moves']);
  const labels = [[0, 'Move 0 of 3'], [2, 'Move 0 of 3'], [3, 'Move 1 of 3'], [6, 'Move 3 of 3'], [7, 'Move 3 of 3']];
  for (const [p, want] of labels) assert.equal(progressLabel(held, p), want, `position ${p}`);
  const turnOnly = layout(3, start, { stages: [{ name: 'A', steps: [{ name: 'hold', moves: ['x2'] }] }] });
  assert.equal(progressLabel(turnOnly, 1), 'Move 1 of 1');
  assert.equal(movesText(0), '0 moves');
  // The step card counts the same way.
  const steps = [[['x', 'y2'], 'a whole-cube turn'], [["x'", 'F'], '1 move'], [['R', 'U', "R'"], '3 moves'], [[], '0 moves']];
  for (const [moves, want] of steps) assert.equal(stepCount(moves), want, moves.join(' '));
});

test('where no centre fixes the faces, they are named by the solved cube at one end, carried through whole-cube turns', () => {
  // The colours of a solved N×N's faces held as after `turns`, by the independent model.
  const held = (N, turns) => {
    const s = toEngine(play(solvedCube(N), turns));
    return [0, 1, 2, 3, 4, 5].map((f) => s[f * N * N]);
  };
  const one = (moves) => ({ stages: [{ name: 'A', goal: '', steps: [{ name: 'a', moves }] }] });
  const cases = [
    // [size, start as moves from solved, moves played, faces expected at each position (as held after these turns), or null]
    [4, ['R', 'y', 'U'], ["U'", "y'", "R'"], [['y'], ['y'], [], []]],
    [4, [], ['R', 'y', 'U'], [[], [], ['y'], ['y']]],
    [2, ['x', 'R'], ["R'", "x'"], [['x'], ['x'], []]],
    [4, ['R'], ['U'], null],
    [3, ['R', 'y'], ["y'", "R'"], null],
  ];
  for (const [N, setup, moves, want] of cases) {
    const m = layout(N, applyMoves(N, solvedState(N), setup), one(moves));
    const got = m.faces && m.faces.map((f) => [...f]);
    assert.deepEqual(got, want && want.map((turns) => held(N, turns)), `${N}×${N} ${setup.join(' ')} then ${moves.join(' ')}`);
  }
});
