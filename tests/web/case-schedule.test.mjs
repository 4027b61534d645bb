import { test } from 'node:test';
import assert from 'node:assert/strict';
import { DAY, caseSchedule, dueFirst } from '../../web/practice/case-schedule.js';

const T0 = Date.UTC(2026, 0, 1, 18);
const at = (day, hour = 0) => T0 + day * DAY + hour * 3600 * 1000;
const drill = (day, ms, hour = 0) => ({ at: at(day, hour), ms });
const answer = (day, right, ms = 1500) => ({ at: at(day), ms, right });

test('the interval from a table of dated answers', () => {
  const rows = [
    { label: 'never drilled', times: [], now: at(0), want: { state: 'new', days: 0 } },
    { label: 'one right answer: due the next day', times: [drill(0, 2000)], now: at(0, 1), want: { state: 'learning', days: 1 } },
    { label: '… and due once that day comes', times: [drill(0, 2000)], now: at(1, 1), want: { state: 'due', days: 1 } },
    {
      label: 'quick answers on their due days grow the interval by the ease',
      times: [drill(0, 2000), drill(1, 2000), drill(3.5, 2000)],
      now: at(4),
      want: { state: 'learned', days: 6.25 },
    },
    {
      label: 'drilling the whole set again the same day grows nothing',
      times: [drill(0, 2000), drill(0, 1900, 1), drill(0, 1800, 2), drill(0, 1800, 3)],
      now: at(0, 4),
      want: { state: 'learning', days: 1 },
    },
    {
      label: 'a slow answer (over a quarter slower than the median) grows it a little and lowers the ease',
      times: [drill(0, 2000), drill(0.1, 2000), drill(0.2, 2000), drill(1.2, 2000), drill(3.8, 4000)],
      now: at(4),
      want: { state: 'learning', days: 2.5 * 1.2, ease: 2.35 },
    },
  ];
  for (const r of rows) {
    const s = caseSchedule(r.times, [], r.now);
    for (const [k, v] of Object.entries(r.want)) assert.ok(Math.abs(s[k] - v) < 1e-9 || s[k] === v, `${r.label}: ${k} ${s[k]} ≠ ${v}`);
  }
});

test('a miss makes the case due at once and starts it again at a day, even before it was due', () => {
  const times = [drill(0, 2000), drill(1, 2000), drill(3.5, 2000)];
  const learned = caseSchedule(times, [], at(4));
  assert.equal(learned.state, 'learned');
  const missed = caseSchedule(times, [answer(5, false)], at(5, 1));
  assert.equal(missed.state, 'due');
  assert.equal(missed.days, 0);
  assert.ok(Math.abs(missed.ease - 2.3) < 1e-9);
  // The next right answer: a day, then the lowered ease.
  const again = caseSchedule([...times, drill(5.1, 2000)], [answer(5, false)], at(5, 5));
  assert.equal(again.days, 1);
  assert.equal(again.state, 'learning');
});

test('due first: the most overdue for its interval, then learning, new in set order, learned last', () => {
  const times = {
    a: [drill(0, 2000), drill(1, 2000), drill(3.5, 2000)], // learned, due at day 9.75
    b: [drill(5, 2000)], // due at day 6: one day over at day 7, a whole interval
    c: [drill(0, 2000), drill(1, 2000)], // 2.5 days from day 1: due 3.5, 3.5 days over
    e: [drill(6.5, 2000)], // learning, due day 7.5
  };
  const order = dueFirst(['a', 'b', 'c', 'd', 'e', 'f'], times, {}, at(7));
  assert.deepEqual(order.map((r) => [r.id, r.state]), [['c', 'due'], ['b', 'due'], ['e', 'learning'], ['d', 'new'], ['f', 'new'], ['a', 'learned']]);
});
