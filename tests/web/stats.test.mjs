import assert from 'node:assert/strict';
import { test } from 'node:test';
import { DNF, effective, formatSolve, formatTime, mean, readSolve, sessionStats, trimCount, trimmedAverage } from '../../web/practice/stats.js';

// Seconds to the solves the statistics read; 'D' is a DNF, '3+' a +2.
const solves = (list) =>
  list.map((t) => (t === 'D' ? { ms: 9990, penalty: 'DNF' } : String(t).endsWith('+') ? { ms: parseFloat(t) * 1000, penalty: '+2' } : { ms: t * 1000, penalty: '' }));
const secs = (list) => solves(list).map(effective);

test('trimming drops 5% of each end, rounded up, at least one', () => {
  for (const [n, k] of [[3, 1], [5, 1], [12, 1], [20, 1], [21, 2], [50, 3], [100, 5]]) assert.equal(trimCount(n), k, `n=${n}`);
});

test('averages: trimming, DNFs and +2 at each size', () => {
  const cases = [
    // name, times, expected (ms, DNF, or null)
    ['ao5 drops best and worst', [10, 11, 12, 13, 20], 12000],
    ['ao5: one DNF is the worst', [10, 11, 12, 13, 'D'], 12000],
    ['ao5: two DNFs make a DNF', [10, 'D', 12, 13, 'D'], DNF],
    ['ao5: +2 counts', [10, 11, '10+', 13, 20], 12000],
    ['ao5: ties drop one of each', [10, 10, 10, 12, 12], 32000 / 3],
    ['ao12: one DNF trimmed', [...Array(11).fill(10), 'D'], 10000],
    ['ao12: two DNFs', [...Array(10).fill(10), 'D', 'D'], DNF],
    ['ao50: three DNFs trimmed', [...Array(47).fill(10), 'D', 'D', 'D'], 10000],
    ['ao50: four DNFs', [...Array(46).fill(10), 'D', 'D', 'D', 'D'], DNF],
    ['ao100 drops five each side', [...Array(5).fill(1), ...Array(90).fill(10), ...Array(5).fill(99)], 10000],
    ['too short for an average', [10, 11], null],
  ];
  for (const [name, times, want] of cases) {
    const got = trimmedAverage(secs(times));
    if (want === null || want === DNF) assert.equal(got, want, name);
    else assert.ok(Math.abs(got - want) < 1e-6, `${name}: ${got}`);
  }
});

test('mean of 3 trims nothing and any DNF makes it a DNF', () => {
  assert.equal(mean(secs([10, 11, 12])), 11000);
  assert.equal(mean(secs([10, 'D', 12])), DNF);
  assert.equal(mean([]), null);
});

test('a session table: current and best of each average, singles, session mean', () => {
  const empty = sessionStats([]);
  assert.deepEqual([empty.count, empty.best, empty.worst, empty.mean], [0, null, null, null]);
  assert.ok(empty.rows.every((r) => r.current === null && r.best === null));

  const s = sessionStats(solves([20, 12, 'D', 11, 10, 14, '9+', 30]));
  assert.equal(s.count, 8);
  assert.equal(s.finished, 7);
  assert.equal(s.best, 10000);
  assert.equal(s.worst, DNF);
  assert.equal(s.mean, (20 + 12 + 11 + 10 + 14 + 11 + 30) * 1000 / 7);
  const row = (n) => s.rows.find((r) => r.name === n);
  assert.equal(row('mo3').current, (14 + 11 + 30) * 1000 / 3);
  assert.equal(row('mo3').best, (11 + 10 + 14) * 1000 / 3);
  assert.equal(row('ao5').series.length, 4);
  assert.equal(row('ao5').current, (11 + 14 + 11) * 1000 / 3); // 11 10 14 11(9+2) 30
  assert.equal(row('ao5').best, (11 + 11 + 14) * 1000 / 3);
  assert.equal(row('ao12').current, null);

  const allDnf = sessionStats(solves(['D', 'D', 'D']));
  assert.equal(allDnf.best, DNF);
  assert.equal(allDnf.mean, null);
  assert.equal(allDnf.rows[0].best, DNF);
});

test('times read the way competitions print them', () => {
  const cases = [
    [0, {}, '0.00'], [9999, {}, '9.99'], [12345, {}, '12.34'], [12345, { average: true }, '12.35'],
    [59999, {}, '59.99'], [60000, {}, '1:00.00'], [754321, {}, '12:34.32'], [DNF, {}, 'DNF'], [null, {}, '—'],
  ];
  for (const [ms, opts, want] of cases) assert.equal(formatTime(ms, opts), want, `${ms}`);
  assert.equal(formatSolve({ ms: 10500, penalty: '+2' }), '12.50+');
  assert.equal(formatSolve({ ms: 10500, penalty: 'DNF' }), 'DNF(10.50)');
});

test('each single is cut to hundredths before any average, which is then rounded to hundredths', () => {
  const ms = (list) => list.map((x) => (typeof x === 'number' ? { ms: x, penalty: '' } : x));
  const row = (st, name) => st.rows.find((r) => r.name === name);
  const cases = [
    // name, solves in ms, what to read, expected text
    ['one single of 12.345 s reads 12.34 everywhere', ms([12345]), (st) => formatTime(st.mean, { average: true }), '12.34'],
    ['mean of 3 over cut singles', ms([12345, 12345, 12345]), (st) => formatTime(row(st, 'mo3').current, { average: true }), '12.34'],
    // Averaged as milliseconds this would read 10.01 (10.005 rounded up).
    ['ao5 averages the cut singles', ms([10009, 10009, 10009, 9000, 20000]), (st) => formatTime(row(st, 'ao5').current, { average: true }), '10.00'],
    ['+2 adds to the cut single', [{ ms: 10999, penalty: '+2' }, ...ms([12005, 12005])], (st) => formatTime(row(st, 'mo3').current, { average: true }), '12.33'],
    ['ao12 of cut singles: ten kept, 10.005 rounds up', ms([...Array(5).fill(10000), ...Array(5).fill(10019), 1, 99999]), (st) => formatTime(row(st, 'ao12').current, { average: true }), '10.01'],
    ['ao5 of 10.01, 10.02, 10.02 (trimmed 9, 20) is 10.0166 → 10.02', ms([10019, 10025, 10029, 9000, 20000]), (st) => formatTime(row(st, 'ao5').current, { average: true }), '10.02'],
    ['best single is the cut one', ms([9999, 10001]), (st) => String(st.best), '9990'],
  ];
  for (const [name, list, read, want] of cases) assert.equal(read(sessionStats(list)), want, name);
});

test('a table built step by step, with penalties and deletions on the way, equals one built at once', () => {
  let seed = 7;
  const rnd = () => ((seed = (seed * 1103515245 + 12345) % 2 ** 31) / 2 ** 31);
  const key = {};
  let list = [];
  for (let step = 0; step < 400; step++) {
    const r = rnd();
    if (r < 0.8 || list.length < 3) list = [...list, { ms: 8000 + Math.floor(rnd() * 9000), penalty: rnd() < 0.05 ? 'DNF' : '' }];
    else if (r < 0.9) list = list.map((x, i) => (i === Math.floor(rnd() * list.length) ? { ...x, penalty: x.penalty ? '' : '+2' } : x));
    else list = list.filter((_, i) => i !== Math.floor(rnd() * list.length));
    const stepwise = sessionStats(list, key);
    const fresh = sessionStats(list);
    assert.deepEqual(stepwise, fresh, `step ${step}`);
    for (const row of fresh.rows) {
      const want = row.name === 'mo3' ? mean : trimmedAverage;
      const series = [];
      const times = list.map(effective);
      for (let i = row.n; i <= times.length; i++) series.push(want(times.slice(i - row.n, i)));
      assert.deepEqual(row.series.map((v) => (v === DNF ? v : Math.round(v * 1000))), series.map((v) => (v === DNF ? v : Math.round(v * 1000))), `${row.name} at step ${step}`);
    }
  }
});

test('a typed time reads as the list would show it, and anything else is refused', () => {
  const cases = [
    ['12.34', { ms: 12340, penalty: '' }, '12.34'],
    [' 1:02.50 ', { ms: 62500, penalty: '' }, '1:02.50'],
    ['59.999', { ms: 59999, penalty: '' }, '59.99'],
    ['DNF', { ms: 0, penalty: 'DNF' }, 'DNF'],
    ['dnf(9.5)', { ms: 9500, penalty: 'DNF' }, 'DNF(9.50)'],
    ['12.34+', { ms: 10340, penalty: '+2' }, '12.34+'],
    ['7', { ms: 7000, penalty: '' }, '7.00'],
    ['', null],
    ['0', null],
    ['2.00+', null],
    ['1:2.5', null],
    ['12,34', null],
    ['-3', null],
    ['=1+1', null],
    ['25:00:00', null],
  ];
  for (const [text, want, shown] of cases) {
    const got = readSolve(text);
    assert.deepEqual(got, want, text);
    if (want) assert.equal(formatSolve(got), shown, `${text} as listed`);
  }
  // The statistics take a typed time as they take a timed one.
  const typed = ['12.34', '11.00', 'DNF', '13.50+', '10.01'].map(readSolve);
  assert.equal(formatTime(sessionStats(typed).rows.find((r) => r.name === 'ao5').current, { average: true }), '12.28');
});
