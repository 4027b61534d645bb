// A stored solve read by stage for its detail: splits, the engine beside
// them, the reconstruction text and the player's solution, for a solve that
// ends solved and one that does not.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { reconstructionText, solveBreakdown, splitMethod, stageSplits } from '../../web/practice/solve-splits.js';
import { invertMoves } from '../../web/model/sticker-cube.js';

const scramble = "R U2 F' L D2 B R' U F2 D'";
const timed = (moves, step = 300) => moves.map((m, i) => `${m}@${i * step}`).join(' ');

test('a stored solve by stage: every move in one stage, the engine beside, and nothing invented on an unsolved end', () => {
  const undo = invertMoves(scramble);
  for (const method of ['speed', 'beginner']) {
    const b = solveBreakdown(3, method, { scramble, ms: (undo.length - 1) * 300, moves: timed(undo) });
    assert.equal(b.solved, true, method);
    assert.equal(b.stages.map((s) => s.text).filter(Boolean).join(' '), undo.join(' '), `${method}: every move in a stage, in order`);
    assert.equal(b.stages.reduce((n, s) => n + s.moves, 0), undo.length, method);
    assert.ok(b.stages.every((s) => Number.isInteger(s.engine)), `${method}: the engine's moves beside each stage`);
    assert.equal(b.solution.stages.flatMap((s) => s.steps.flatMap((st) => st.moves)).length, undo.length);
    assert.doesNotMatch(reconstructionText(b), /not solved/);
  }
  const short = invertMoves(scramble).slice(0, -1);
  const b = solveBreakdown(3, 'speed', { scramble, ms: 9000, moves: timed(short) });
  assert.equal(b.solved, false);
  assert.ok(Number.isInteger(b.wrongAfter));
  const text = reconstructionText(b);
  assert.match(text, new RegExp(`not solved: went wrong after move ${b.wrongAfter}$`));
  assert.match(b.solution.summary, /not solved/);
  assert.equal(b.solution.stages.at(-1).name === 'Not solved', b.rest !== '', 'a stage of its own only for moves past the last stage reached');
  assert.equal(b.solution.stages.flatMap((s) => s.steps.flatMap((st) => st.moves)).join(' '), short.join(' '), 'the player replays exactly the moves made');
});

test('no moves, a scramble this page cannot turn, and the method chosen for the splits', () => {
  assert.equal(solveBreakdown(3, 'speed', { scramble, ms: 1000 }), null);
  assert.match(solveBreakdown(3, 'speed', { scramble: 'R++ U', ms: 1000, moves: 'R@0' }).error, /scramble/);
  assert.deepEqual([splitMethod(3, 'shortest'), splitMethod(3, 'beginner'), splitMethod(4, 'speed'), splitMethod(2, 'nonsense')], ['speed', 'beginner', 'speed', 'speed']);
});

test('what the per-stage statistics read of a solve: its stages by moves, else its phases, else nothing', () => {
  const undo = invertMoves(scramble);
  const byMoves = stageSplits(3, 'speed', { scramble, ms: 3000, penalty: '+2', moves: timed(undo) });
  assert.equal(byMoves.penalty, '+2');
  assert.deepEqual(byMoves.splits.map((x) => x.name), ['Cross', 'First two layers', 'Orient last layer', 'Permute last layer']);
  assert.equal(byMoves.splits.reduce((n, x) => n + x.moves, 0), undo.length);
  assert.deepEqual(stageSplits(3, 'speed', { ms: 12345, penalty: '', phases: [1900, 7200, 9800] }), {
    penalty: '',
    splits: [{ name: 'Phase 1', ms: 1900 }, { name: 'Phase 2', ms: 5300 }, { name: 'Phase 3', ms: 2600 }, { name: 'Phase 4', ms: 2545 }],
  });
  assert.equal(stageSplits(3, 'speed', { ms: 5000, penalty: '' }), null);
  // Moves that cannot be split fall back on the phases the solve also has.
  assert.deepEqual(stageSplits(3, 'speed', { scramble: 'R++', ms: 5000, penalty: '', moves: 'R@0', phases: [1000] }).splits.map((x) => x.name), ['Phase 1', 'Phase 2']);
});
