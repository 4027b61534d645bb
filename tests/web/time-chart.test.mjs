// The chart's layout, without a document: round ticks on both axes, the
// range and histogram bins, DNFs and far outliers counted instead of drawn,
// and a summary instead of one mark per solve when solves outnumber pixels.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { chartModel, histogram, solveTicks, timeRange, timeTicks } from '../../web/practice/time-chart.js';
import { DNF, sessionStats } from '../../web/practice/stats.js';

test('time ticks fall on round times and read as seconds or minutes', () => {
  const cases = [
    // lo, hi (ms), ticks wanted, labels
    [8000, 15000, 4, ['8', '10', '12', '14']],
    [9500, 10500, 4, ['9.50', '9.75', '10.00', '10.25', '10.50']],
    [1200, 1900, 4, ['1.2', '1.4', '1.6', '1.8']],
    [55000, 75000, 4, ['55', '1:00', '1:05', '1:10', '1:15']],
    [60000, 400000, 4, ['2:00', '4:00', '6:00']],
    // 500 ms would be the step for this span, but it meets one tick only.
    [60, 960, 3, ['0.25', '0.50', '0.75']],
  ];
  for (const [lo, hi, n, labels] of cases) assert.deepEqual(timeTicks(lo, hi, n).ticks.map((t) => t.label), labels, `${lo}–${hi}`);
});

test('solve numbers: 1 and round steps, never more than a handful', () => {
  const cases = [[1, [1]], [2, [1, 2]], [5, [1, 2, 3, 4, 5]], [12, [1, 5, 10]], [100, [1, 20, 40, 60, 80, 100]], [100000, [1, 20000, 40000, 60000, 80000, 100000]]];
  for (const [count, ticks] of cases) assert.deepEqual(solveTicks(count), ticks, `${count} solves`);
});

test('range and histogram: far slow outliers are counted, not drawn; bins are round and hold every drawn time', () => {
  const steady = Array.from({ length: 40 }, (_, i) => 10000 + (i % 10) * 300);
  const cases = [
    // name, times, outliers counted above the range
    ['a steady session', steady, 0],
    ['one ten-minute solve among forty', [...steady, 600000], 1],
    ['too few times to call any an outlier', [10000, 11000, 600000], 0],
  ];
  for (const [name, times, above] of cases) {
    const r = timeRange(times);
    assert.equal(r.above, above, name);
    assert.equal(r.lo, Math.min(...times), name);
    const h = histogram(times, r.lo, r.hi);
    assert.equal(h.counts.reduce((a, c) => a + c, 0), times.length - above, name);
    assert.ok(h.start <= r.lo && h.start + h.counts.length * h.width >= r.hi, name);
    assert.ok([10, 20, 50, 100, 200, 250, 500, 1000, 2000, 5000, 10000, 15000, 30000, 60000].includes(h.width), `${name}: ${h.width}`);
  }
});

test('the chart model: DNFs counted, one mark per solve while they fit, a summary per pixel column past that', () => {
  const W = 356;
  const H = 124;
  const cases = [
    // name, times, dense, marks at most
    ['ten solves, one DNF', [12000, 11000, DNF, 13000, 10500, 12500, 11800, 12200, 9900, 10100], false, 9],
    ['100,000 solves', Array.from({ length: 100000 }, (_, i) => (i % 97 === 5 ? DNF : 9000 + ((i * 7919) % 6000))), true, W],
  ];
  for (const [name, times, dense, most] of cases) {
    const st = sessionStats(times.map((t) => (t === DNF ? { ms: 10000, penalty: 'DNF' } : { ms: t, penalty: '' })));
    const m = chartModel(times, st, W, H);
    const dnf = times.filter((t) => t === DNF).length;
    assert.equal(m.dnf, dnf, name);
    assert.equal(m.dense, dense, name);
    assert.ok(m.times.length <= most, `${name}: ${m.times.length} marks`);
    if (!dense) assert.equal(m.times.length, times.length - dnf, name);
    // ao12 has no line before its second value.
    assert.equal(m.ao12 === null, times.length < 13, name);
    for (const line of [m.ao5, m.ao12].filter(Boolean)) assert.ok(line.length <= m.plot.right - m.plot.left + 1, `${name}: ${line.length} points`);
    const inside = (x, y) => x >= m.plot.left && x <= m.plot.right && y >= m.plot.top - 0.5 && y <= m.plot.bottom + 0.5;
    for (const p of m.times) assert.ok(inside(p.x, p.y ?? p.y1) && inside(p.x, p.y ?? p.y2), `${name}: ${JSON.stringify(p)}`);
    for (const [x, y] of [...m.ao5, ...(m.ao12 ?? [])]) assert.ok(inside(x, y), name);
    assert.ok(m.bars.reduce((a, b) => a + b.count, 0) === times.length - dnf - m.above, name);
    assert.ok(m.timeTicks.length >= 2 && m.solveTicks[0].n === 1, name);
  }
  assert.equal(chartModel([DNF, 12000], sessionStats([{ ms: 1, penalty: 'DNF' }, { ms: 12000, penalty: '' }]), W, H).empty, true, 'one finished time draws no chart');
});

test('the range of a session with DNFs among its times is that of its finished times, quartiles as a sort gives them', () => {
  // The outlier bound taken the plain way: an even sample of the finished
  // times, sorted, read at a quarter and three quarters.
  const reference = (times) => {
    const finite = times.filter((t) => t !== DNF);
    const lo = finite.reduce((a, t) => Math.min(a, t), Infinity);
    let hi = finite.reduce((a, t) => Math.max(a, t), -Infinity);
    if (finite.length >= 20) {
      const every = Math.max(1, Math.floor(finite.length / 20000));
      const sample = finite.filter((_, i) => i % every === 0).sort((a, b) => a - b);
      const q1 = sample[Math.floor(sample.length * 0.25)];
      const q3 = sample[Math.floor(sample.length * 0.75)];
      hi = Math.min(hi, q3 + 3 * Math.max(q3 - q1, 100));
    }
    const above = finite.filter((t) => t > hi).length;
    return { lo, hi: hi - lo < 100 ? lo + 100 : hi, above, count: finite.length };
  };
  let seed = 3;
  const rnd = () => ((seed = (seed * 1103515245 + 12345) % 2 ** 31) / 2 ** 31);
  // `step` 0: times all different (fractions of a millisecond do here).
  const session = (n, dnfRate, spread, step = 0) =>
    Float64Array.from({ length: n }, () => {
      if (rnd() < dnfRate) return DNF;
      const t = rnd() * spread;
      return 9000 + (step ? Math.floor(t / step) * step : t) + (rnd() < 0.01 ? 400000 : 0);
    });
  const cases = [
    ['19 times: too few to call any an outlier', session(19, 0.1, 3000)],
    ['20 finished among DNFs', Float64Array.from([...session(20, 0, 3000), DNF, DNF])],
    ['a few distinct times, many ties', session(5000, 0.05, 30, 10)],
    ['past the sample size, every second time read', session(45_001, 0.03, 6000)],
    ['a hundred thousand, DNFs spread through', session(100_000, 0.02, 9000)],
    ['a hundred thousand in whole hundredths, many ties', session(100_000, 0.02, 9000, 10)],
    ['all DNF but two', Float64Array.from([DNF, 12000, DNF, 12500, DNF])],
  ];
  for (const [name, times] of cases) assert.deepEqual(timeRange(times), reference([...times]), name);
  assert.equal(timeRange(Float64Array.from([DNF, DNF])), null, 'no finished time, no range');
});
