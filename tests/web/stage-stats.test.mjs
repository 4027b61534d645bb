import { test } from 'node:test';
import assert from 'node:assert/strict';
import { stageStatistics, timeShares } from '../../web/practice/stage-stats.js';

const solve = (penalty, ...splits) => ({ penalty, splits: splits.map(([name, ms, moves]) => ({ name, ms, moves })) });

test('per-stage means and bests over the newest windows, worked by hand', () => {
  const solves = [
    solve('', ['Cross', 2000, 6], ['F2L', 8000, 30]), // outside the window of 5
    { penalty: '' }, // no splits: not one of the window's solves
    solve('', ['Cross', 1000, 5], ['F2L', 6000, 24]),
    solve('+2', ['Cross', 1500, 8], ['F2L', 7000, 28]),
    solve('DNF', ['Cross', 3000, 9]), // reached the cross only
    solve('', ['Cross', 2500, 5], ['F2L', 5000, 30]),
    solve('', ['Cross', 2000, 10], ['F2L', 8000, 20]),
  ];
  const [five, twelve] = stageStatistics(solves, [5, 12]);
  assert.equal(five.solves, 5);
  const [cross, f2l] = five.stages;
  assert.deepEqual(
    { ...cross },
    { name: 'Cross', count: 5, meanMs: 2000, bestMs: 1000, meanMoves: 7.4, bestMoves: 5, meanTps: (5 + 8 / 1.5 + 3 + 2 + 5) / 5, bestTps: 8 / 1.5 },
  );
  assert.equal(f2l.count, 4);
  assert.equal(f2l.meanMs, 6500);
  assert.equal(f2l.bestMs, 5000);
  assert.equal(f2l.meanMoves, 25.5);
  assert.equal(f2l.bestTps, 6);
  assert.equal(twelve.solves, 6);
  assert.equal(twelve.stages[0].count, 6);
});

test('splits timed by hand have times but no moves or turns per second', () => {
  const [w] = stageStatistics([solve('', ['Cross', 1200], ['Rest', 9000])], [5]);
  assert.deepEqual(w.stages.map((r) => [r.meanMs, r.meanMoves, r.bestTps]), [[1200, null, null], [9000, null, null]]);
});

test('a session without splits has no windows; shares add up to the whole', () => {
  assert.deepEqual(stageStatistics([{ penalty: '' }, { penalty: 'DNF', splits: [] }]), []);
  const [w] = stageStatistics([solve('', ['A', 1000, 1], ['B', 3000, 3])], [5]);
  const shares = timeShares(w.stages);
  assert.deepEqual(shares.map((s) => s.share), [0.25, 0.75]);
});
