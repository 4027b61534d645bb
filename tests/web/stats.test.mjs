import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  DNF, averageDetail, effective, formatSolve, formatTime, mean, newRecords, readSolve, readTyped, recordHolders, rolling, rollingMean, rollingTrimmed, sessionStats, trimCount, trimmedAverage,
} from '../../web/practice/stats.js';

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

test('sliding averages equal the average of each window taken alone', () => {
  // Ties, DNFs inside and beyond the trimmed count, and +2s, in long runs.
  let seed = 7;
  const rnd = () => ((seed = (seed * 1103515245 + 12345) % 2147483648) / 2147483648);
  for (const dnfRate of [0, 0.04, 0.3]) {
    const list = Array.from({ length: 400 }, () => (rnd() < dnfRate ? 'D' : rnd() < 0.1 ? `${8 + Math.floor(rnd() * 4)}+` : 8 + Math.floor(rnd() * 40) / 10));
    const times = secs(list);
    for (const n of [5, 12, 50, 100]) {
      assert.deepEqual([...rollingTrimmed(times, n)], rolling(times, n, trimmedAverage), `ao${n}, DNF rate ${dnfRate}`);
      // Started part-way, as when the first windows are kept from before.
      assert.deepEqual([...rollingTrimmed(times, n, 250)], rolling(times, n, trimmedAverage).slice(250 - n + 1), `ao${n} from 250, DNF rate ${dnfRate}`);
    }
    assert.deepEqual([...rollingMean(times, 3)], rolling(times, 3, mean), `mo3, DNF rate ${dnfRate}`);
    assert.deepEqual([...rollingMean(times, 3, 250)], rolling(times, 3, mean).slice(248), `mo3 from 250, DNF rate ${dnfRate}`);
  }
});

test('a session far past any stack: 300,000 solves still give every figure', () => {
  const many = Array.from({ length: 300000 }, (_, i) => ({ ms: 10000 + (i % 997) * 10, penalty: i % 101 ? '' : 'DNF' }));
  const st = sessionStats(many);
  assert.equal(st.count, 300000);
  assert.equal(st.best, 10000);
  assert.equal(st.worst, DNF);
  assert.equal(st.rows.find((r) => r.name === 'ao100').series.length, 300000 - 99);
});

test('an average lists its times with the dropped ones in parentheses', () => {
  const cases = [
    // name, solves (seconds), end, n, text, average as read
    ['ao5 drops the best and the DNF', [12.34, 10.11, 13, 'D', 12.8], 4, 5, '12.34, (10.11), 13.00, (DNF(9.99)), 12.80', '12.71'],
    ['ao5 of a longer session: the last five', [30, 12.34, 10.11, 13, 'D', 12.8], 5, 5, '12.34, (10.11), 13.00, (DNF(9.99)), 12.80', '12.71'],
    ['ao5 of an earlier window', [30, 12.34, 10.11, 13, 'D', 12.8], 4, 5, '30.00, 12.34, (10.11), 13.00, (DNF(9.99))', '18.45'],
    ['ties: the earliest of equal times is dropped', [10, 10, 10, 12, 12], 4, 5, '(10.00), 10.00, 10.00, (12.00), 12.00', '10.67'],
    ['+2 is shown and counted with its penalty', [10, 11, '10+', 13, 20], 4, 5, '(10.00), 11.00, 12.00+, 13.00, (20.00)', '12.00'],
    ['two DNFs: one dropped, the average is a DNF', [10, 'D', 12, 13, 'D'], 4, 5, '(10.00), (DNF(9.99)), 12.00, 13.00, DNF(9.99)', 'DNF'],
    ['mean of 3 drops nothing', [10, 11, 12], 2, 3, '10.00, 11.00, 12.00', '11.00'],
    ['ao12 drops one each side', [1, ...Array(10).fill(10), 99], 11, 12, `(1.00), ${Array(10).fill('10.00').join(', ')}, (1:39.00)`, '10.00'],
  ];
  for (const [name, list, end, n, text, value] of cases) {
    const d = averageDetail(solves(list), end, n);
    assert.equal(d.text, text, name);
    assert.equal(formatTime(d.value, { average: true }), value, name);
    assert.equal(d.items.filter((x) => x.dropped).length, n === 3 ? 0 : 2 * trimCount(n), name);
  }
  assert.equal(averageDetail(solves([10, 11, 12, 13]), 3, 5), null, 'too few solves');
  assert.equal(averageDetail(solves(Array(100).fill(10)), 99, 100).items.filter((x) => x.dropped).length, 10, 'ao100 drops five each side');
});

test('records: a new best single or average is strictly better than every one before', () => {
  const cases = [
    // name, solves (seconds), records the last solve sets, solves holding records now
    ['the first solve beats nothing', [10], [], { 0: ['single'] }],
    ['a faster single', [10, 9], ['single'], { 1: ['single'] }],
    ['an equal single is no record', [10, 10], [], { 0: ['single'] }],
    ['a DNF sets nothing', [10, 'D'], [], { 0: ['single'] }],
    ['the first ao5 beats nothing; an mo3 that is not better', [12, 11, 13, 14, 10], ['single'], { 2: ['mo3'], 4: ['single', 'ao5'] }],
    ['better mo3 and ao5 without a better single', [12, 11, 13, 14, 10, 15, 9, 9.5], ['mo3', 'ao5'], { 6: ['single'], 7: ['mo3', 'ao5'] }],
    ['a better mo3 but not ao5 nor single', [10, 10, 10, 10, 10, 20, 20, 9, 9, 9], ['mo3'], { 4: ['ao5'], 7: ['single'], 9: ['mo3'] }],
    ['one solve sets three records', [12, 11, 13, 14, 10, 9], ['single', 'mo3', 'ao5'], { 5: ['single', 'mo3', 'ao5'] }],
    ['all DNF: no records held', ['D', 'D', 'D'], [], {}],
  ];
  for (const [name, list, sets, holds] of cases) {
    const st = sessionStats(solves(list));
    assert.deepEqual(newRecords(st), sets, name);
    assert.deepEqual(Object.fromEntries(recordHolders(st)), holds, name);
  }
});

test('a list changed in place gets the same table as a fresh copy of it', () => {
  const list = solves(Array.from({ length: 240 }, (_, i) => (i % 37 === 3 ? 'D' : 8 + ((i * 53) % 70) / 10)));
  sessionStats(list);
  const changes = [
    // name, change made to the list in place
    ['a solve added', (l) => l.push({ ms: 7000, penalty: '' })],
    ['a DNF added', (l) => l.push({ ms: 7000, penalty: 'DNF' })],
    ['+2 on the newest', (l) => (l[l.length - 1].penalty = '+2')],
    ['DNF on a solve far back', (l) => (l[17].penalty = 'DNF')],
    ['that penalty taken back', (l) => (l[17].penalty = '')],
    ['the newest taken away', (l) => l.pop()],
    ['one from the middle taken away', (l) => l.splice(120, 1)],
    ['all but four taken away', (l) => l.splice(4)],
    ['grown again past ao100', (l) => l.push(...solves(Array.from({ length: 130 }, (_, i) => 9 + (i % 9) / 10)))],
  ];
  for (const [name, change] of changes) {
    change(list);
    assert.deepEqual(sessionStats(list), sessionStats([...list]), name);
  }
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
      assert.deepEqual([...row.series].map((v) => (v === DNF ? v : Math.round(v * 1000))), series.map((v) => (v === DNF ? v : Math.round(v * 1000))), `${row.name} at step ${step}`);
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
    ['12,34', { ms: 12340, penalty: '' }, '12.34'],
    ['1:02,5+', { ms: 60500, penalty: '+2' }, '1:02.50+'],
    ['1:02:03.50', { ms: 3723500, penalty: '' }, '62:03.50'],
    ['75:00.00', { ms: 4500000, penalty: '' }, '75:00.00'],
    ['', null],
    ['0', null, /more than 0/],
    ['2.00+', null, /two seconds/],
    ['1:2.5', null],
    ['12,34.5', null],
    ['1,234', { ms: 1234, penalty: '' }, '1.23'],
    ['-3', null],
    ['=1+1', null],
    ['25:00:00', null, /under a day/],
    // A clock field out of range names the field instead of spilling into the next.
    ['1:75.00', null, /^the seconds \(75\) must be under 60 when minutes are given$/],
    ['1:60.00', null, /seconds \(60\)/],
    ['99:99.99', null, /seconds \(99\)/],
    ['DNF(1:60)', null, /seconds \(60\)/],
    ['1:60:00', null, /^the minutes \(60\) must be under 60 when hours are given$/],
  ];
  for (const [text, want, shown] of cases) {
    const got = readSolve(text);
    assert.deepEqual(got, want, text);
    if (want) assert.equal(formatSolve(got), shown, `${text} as listed`);
    else if (shown) assert.match(readTyped(text).error, shown, text);
  }
  // The statistics take a typed time as they take a timed one.
  const typed = ['12.34', '11.00', 'DNF', '13.50+', '10.01'].map(readSolve);
  assert.equal(formatTime(sessionStats(typed).rows.find((r) => r.name === 'ao5').current, { average: true }), '12.28');
});
