// Files for other timers, read back by the same readers that take those
// timers' own files: what a layout holds comes back unchanged, what it
// cannot hold is listed before the save.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { androidBackup, androidLosses, webTimerJSON, webTimerLosses } from '../../web/practice/foreign-exports.js';
import { parseImport } from '../../web/practice/import-formats.js';

const D = Date.UTC(2026, 4, 1, 10);
const solve = (ms, penalty, k, comment = '') => ({ id: `q${k}`, ms, penalty, scramble: `R U R' F${k % 3 ? '' : "'"}`, at: D + k * 61000, comment });
const SESSIONS = [
  { id: 'a', puzzle: 3, name: 'Main', created: D, solves: [solve(12340, '', 1), solve(9870, '+2', 2, 'a "quoted"; comment, with commas'), solve(15000, 'DNF', 3, 'línea\nnueva')] },
  { id: 'b', puzzle: 2, name: 'Warm-up', created: D, solves: [solve(3210, '', 4)] },
  { id: 'c', puzzle: 4, name: 'Big', created: D, solves: [solve(65432, '', 5)] },
];

const solvesOf = (sessions) =>
  sessions.map((s) => ({ puzzle: s.puzzle, name: s.name, solves: s.solves.map((x) => [x.ms, x.penalty, x.scramble, x.at, x.comment ?? '']) }));

test('each layout reads back as the same sessions, times, penalties, scrambles, dates and comments', () => {
  for (const write of [webTimerJSON, androidBackup]) {
    const back = parseImport(write(SESSIONS), { now: D });
    assert.deepEqual(back.skipped, [], write.name);
    const order = (l) => [...l].sort((a, b) => a.name.localeCompare(b.name));
    assert.deepEqual(order(solvesOf(back.sessions)), order(solvesOf(SESSIONS)), write.name);
  }
});

test('what a layout cannot hold is said before the save', () => {
  const finer = [{ ...SESSIONS[0], solves: [{ ...solve(1000, '', 1), at: D + 1234 }] }];
  assert.match(webTimerLosses(finer).join(' '), /1 date is kept to the second/);
  assert.deepEqual(webTimerLosses(SESSIONS), []);
  const back = parseImport(webTimerJSON(finer), { now: D });
  assert.equal(back.sessions[0].solves[0].at, D + 1000);

  const awkward = [...SESSIONS, { id: 'e', puzzle: 3, name: 'Empty', created: D, solves: [] }, { ...SESSIONS[0], id: 'a2' }];
  const said = androidLosses(awkward).join(' ');
  assert.match(said, /1 empty session is left out .*"Empty"/);
  assert.match(said, /Two 3×3 sessions are both called "Main"/);
  assert.deepEqual(androidLosses(SESSIONS), []);
  // The web timer's file keeps an empty session.
  assert.equal(parseImport(webTimerJSON(awkward), { now: D }).sessions.length, 5);
});
