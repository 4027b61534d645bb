import { test } from 'node:test';
import assert from 'node:assert/strict';
import { DNF } from '../../web/practice/stats.js';
import { addAttempt, newRound, resultSheet, roundResult } from '../../web/practice/competition.js';

const s = (ms, penalty = '') => ({ ms, penalty });
const play = (opts, solves) => solves.reduce(addAttempt, newRound(opts));

test('rounds worked by hand', () => {
  const rows = [
    { label: 'an average of five: best and worst dropped, rounded to the hundredth', opts: {}, solves: [s(10001), s(12345), s(11111), s(9999), s(13000)], best: 9990, average: 11150, done: true },
    { label: 'one DNF is dropped', opts: {}, solves: [s(10000), s(1, 'DNF'), s(11000), s(12000), s(13000)], best: 10000, average: 12000 },
    { label: 'two DNFs make a DNF average', opts: {}, solves: [s(10000), s(1, 'DNF'), s(11000), s(1, 'DNF'), s(13000)], average: DNF },
    { label: 'a +2 counts with its two seconds', opts: { format: 'mo3' }, solves: [s(10000, '+2'), s(11000), s(12500)], best: 11000, average: 11830 },
    { label: 'a mean of three with a DNF is a DNF', opts: { format: 'mo3' }, solves: [s(10000), s(1, 'DNF'), s(12000)], average: DNF },
    { label: 'over ten minutes the average is rounded to the second', opts: { format: 'mo3' }, solves: [s(600400), s(600900), s(601000)], average: 601000 },
    { label: 'cut-off missed: two attempts, a best, no average', opts: { cutoff: { attempts: 2, ms: 20000 } }, solves: [s(20000), s(25000)], best: 20000, average: null, done: true, made: false },
    { label: 'cut-off made: the round goes on', opts: { cutoff: { attempts: 2, ms: 20000 } }, solves: [s(25000), s(19990)], best: 19990, average: null, done: false, made: true, next: 3 },
    { label: 'reaching the time limit is a DNF', opts: { format: 'mo3', timeLimitMs: 60000 }, solves: [s(59990), s(58000, '+2'), s(30000)], best: 30000, average: DNF },
  ];
  for (const r of rows) {
    const res = roundResult(play(r.opts, r.solves));
    if ('best' in r) assert.equal(res.best, r.best, r.label);
    if ('average' in r) assert.equal(res.average, r.average, r.label);
    if ('done' in r) assert.equal(res.done, r.done, r.label);
    if ('made' in r) assert.equal(res.madeCutoff, r.made, r.label);
    if ('next' in r) assert.equal(res.next, r.next, r.label);
  }
});

test('a finished round takes no more attempts; a bad round is refused', () => {
  const over = play({ cutoff: { attempts: 2, ms: 20000 } }, [s(30000), s(30000)]);
  assert.throws(() => addAttempt(over, s(1000)), /over/);
  assert.throws(() => newRound({ format: 'ao12' }), /No round format/);
  assert.throws(() => newRound({ format: 'mo3', cutoff: { attempts: 3, ms: 1000 } }), /fewer attempts/);
});

test('the result sheet writes the dropped attempts in parentheses', () => {
  const sheet = resultSheet(play({ timeLimitMs: 60000 }, [s(10000), s(61000), s(11000, '+2'), s(12000), s(9500)]));
  assert.deepEqual(sheet, ['Average of 5, time limit 1:00.00', '1. 10.00', '2. (DNF) — over the time limit', '3. 13.00 (+2)', '4. 12.00', '5. (9.50)', 'Best: 9.50', 'Average: 11.67']);
});

test('a session of solves is a row of rounds: each ends with its attempts or a missed cut-off', async () => {
  const { roundsOf } = await import('../../web/practice/competition.js');
  const opts = { cutoff: { attempts: 2, ms: 20000 } };
  // Round 1 misses the cut-off after two; round 2 makes it and has all five; round 3 is under way.
  const solves = [s(25000), s(30000), s(19000), s(21000), s(18000), s(22000), s(20500), s(15000)];
  const rounds = roundsOf(solves, opts);
  assert.deepEqual(rounds.map((r) => r.attempts.length), [2, 5, 1]);
  assert.deepEqual(rounds.map((r) => roundResult(r).done), [true, true, false]);
  // 18.00 and 22.00 dropped: (19.00 + 21.00 + 20.50) / 3 = 20.1666…, rounded to 20.17.
  assert.equal(roundResult(rounds[1]).average, 20170);
  assert.deepEqual(roundsOf([], opts), []);
});
