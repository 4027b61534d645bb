import { test } from 'node:test';
import assert from 'node:assert/strict';
import { DNF } from '../../web/practice/stats.js';
import { possible, spread, underTarget } from '../../web/practice/spread-stats.js';

const s = (ms, penalty = '') => ({ ms, penalty });
const close = (a, b, label) => assert.ok(a === b || Math.abs(a - b) < 1e-6, `${label}: ${a} ≠ ${b}`);

test('deviation and median, worked by hand (singles cut to hundredths, +2 and DNF counted)', () => {
  // 10.00, 12.00, 14.00 (12.009 cut), 13.00 + 2 = 15.00, DNF
  const solves = [s(10000), s(12009), s(14000), s(13000, '+2'), s(9000, 'DNF')];
  const all = spread(solves);
  // Without the DNF: mean 12.75 s; deviations −2.75, −0.75, 1.25, 2.25.
  close(all.deviation, Math.sqrt((2.75 ** 2 + 0.75 ** 2 + 1.25 ** 2 + 2.25 ** 2) / 4) * 1000, 'session deviation');
  assert.equal(all.median, 14000);
  // The ao5 keeps 12.00, 14.00, 15.00: deviation over those three.
  const ao5 = spread(solves, 5);
  const m = (12 + 14 + 15) / 3;
  close(ao5.deviation, Math.sqrt(((12 - m) ** 2 + (14 - m) ** 2 + (15 - m) ** 2) / 3) * 1000, 'ao5 deviation');
  assert.equal(spread(solves, 12).deviation, null);
  assert.equal(spread([s(1000, 'DNF'), s(1000, 'DNF'), s(2000)]).median, DNF);
});

test('best and worst possible average of the one in progress', () => {
  const four = [s(10000), s(12000), s(11000), s(15000)];
  // Best: the next is the fastest, dropped with 15.00: mean of 10, 11, 12.
  // Worst: a DNF, dropped with 10.00: mean of 11, 12, 15.
  assert.deepEqual(possible(four, 5), { best: 11000, worst: (11000 + 12000 + 15000) / 3 });
  assert.equal(possible(four.slice(1), 5), null);
  // With a DNF already in, the worst is a DNF; with two, both are.
  assert.equal(possible([s(10000), s(1, 'DNF'), s(11000), s(12000)], 5).worst, DNF);
  assert.deepEqual(possible([s(10000), s(1, 'DNF'), s(1, 'DNF'), s(12000)], 5), { best: DNF, worst: DNF });
  // Mean of 3: nothing dropped; its best is a mean with the fastest possible next.
  assert.deepEqual(possible([s(9000), s(12000)], 3), { best: 7000, worst: DNF });
});

test('share of solves at or under a target', () => {
  const solves = [s(9999), s(10009), s(10010), s(8500, '+2'), s(5000, 'DNF')];
  assert.deepEqual(underTarget(solves, 10000), { count: 2, share: 0.4 });
  assert.deepEqual(underTarget([], 10000), { count: 0, share: null });
});
