// When a backup is made and which are kept, against a fake clock; a backup
// read back is refused by name when it is damaged, cut short or newer.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { backupDue, backupName, backupText, checkBackup, parseName, toRemove } from '../../web/practice/backups.js';
import { exportJSON, parseImport } from '../../web/practice/import-formats.js';

process.env.TZ = 'UTC';
const at = (y, m, d, h = 12, min = 0) => Date.UTC(y, m - 1, d, h, min);

test('a backup is due for the first solves, after every 100 new ones and at the first start of a day with new ones', () => {
  const last = { at: at(2027, 1, 4, 9), solves: 250 };
  const rows = [
    ['nothing to back up', { solves: 0, last: null, now: at(2027, 1, 4) }, null],
    ['the first backup', { solves: 1, last: null, now: at(2027, 1, 4) }, 'first'],
    ['99 new solves', { solves: 349, last, now: at(2027, 1, 4, 10) }, null],
    ['the 100th new solve', { solves: 350, last, now: at(2027, 1, 4, 10) }, 'hundred'],
    ['a start the same day', { solves: 260, last, now: at(2027, 1, 4, 23, 59), start: true }, null],
    ['the next day, a start with new solves', { solves: 251, last, now: at(2027, 1, 5, 0, 1), start: true }, 'day'],
    ['the next day, a start with nothing new', { solves: 250, last, now: at(2027, 1, 5), start: true }, null],
    ['the next day, not at a start', { solves: 251, last, now: at(2027, 1, 5) }, null],
    ['fewer solves than the backup (some deleted), next day', { solves: 240, last, now: at(2027, 1, 6), start: true }, 'day'],
  ];
  for (const [what, input, want] of rows) assert.equal(backupDue(input), want, what);
});

test('the newest ten are kept, and the newest of each of the last twelve months', () => {
  const now = at(2027, 6, 15);
  // Two a month from July 2026 to June 2027 (the 1st and the 20th), and two in 2025.
  const made = [at(2025, 3, 1), at(2025, 12, 31, 23)];
  for (let k = 0; k < 12; k++) made.push(Date.UTC(2026, 6 + k, 1, 8), Date.UTC(2026, 6 + k, 20, 8));
  const names = made.filter((t) => t <= now).map((t, i) => backupName(t, 100 + i));
  const removed = new Set(toRemove(names, now));
  const kept = names.filter((n) => !removed.has(n)).map((n) => new Date(parseName(n).at).toISOString().slice(0, 10));
  assert.deepEqual(kept.sort(), [
    // The newest of each month from July 2026 …
    '2026-07-20', '2026-08-20', '2026-09-20', '2026-10-20', '2026-11-20', '2026-12-20',
    // … and from February 2027 every one, being among the newest ten (June's 20th is still to come).
    '2027-01-20', '2027-02-01', '2027-02-20', '2027-03-01', '2027-03-20', '2027-04-01', '2027-04-20', '2027-05-01', '2027-05-20', '2027-06-01',
  ]);
  assert.deepEqual(toRemove(names.slice(0, 3), now), []);
  assert.deepEqual(toRemove(['notes.txt', ...names.slice(0, 1)], now), [], 'other files are not ours to remove');
});

test('a name carries the date and the number of solves', () => {
  const name = backupName(at(2027, 1, 4, 6, 15) + 7000, 1234);
  assert.equal(name, 'q-prism-backup-20270104-061507-1234.json');
  assert.deepEqual(parseName(name), { name, at: at(2027, 1, 4, 6, 15) + 7000, solves: 1234 });
  for (const other of ['q-prism-backup-20270104-061507.json', 'x.json', 'q-prism-backup-20270104-061507-1.json.part']) assert.equal(parseName(other), null, other);
});

const SESSIONS = [
  { id: 'a', puzzle: 3, name: 'Main', created: at(2027, 1, 1), solves: [{ id: 's1', ms: 12000, penalty: '', scramble: 'R U', at: at(2027, 1, 1), comment: 'ok' }, { id: 's2', ms: 9000, penalty: 'DNF', scramble: 'F', at: at(2027, 1, 2), comment: '' }] },
  { id: 'b', puzzle: 2, name: 'Empty', created: at(2027, 1, 1), solves: [] },
];

test('a backup reads back whole through the import; a damaged, cut, foreign or newer one is refused by name', () => {
  const name = backupName(at(2027, 1, 4), 2);
  const text = backupText(exportJSON(SESSIONS, at(2027, 1, 4)), 2, at(2027, 1, 4));
  assert.equal(checkBackup(name, text).solves, 2);
  const back = parseImport(text, { now: at(2027, 1, 5) });
  assert.deepEqual(back.sessions.map((s) => [s.id, s.solves.length]), [['a', 2], ['b', 0]]);
  assert.deepEqual(back.skipped, []);
  const newer = JSON.parse(text);
  newer.backup.version = 2;
  const lost = JSON.parse(text);
  lost.sessions[0].solves.pop();
  const rows = [
    ['cut short', text.slice(0, text.length / 2), /The backup q-prism-backup-20270104-120000-2\.json is damaged or cut short; nothing was restored\.$/],
    ['not JSON', 'garbage', /damaged or cut short/],
    ['an export, not a backup', exportJSON(SESSIONS, 0), / q-prism-backup-20270104-120000-2\.json is not a Q-Prism backup/],
    ['from a newer version', JSON.stringify(newer), /was written by a newer version of Q-Prism; nothing was restored/],
    ['a solve missing', JSON.stringify(lost), /is damaged: it holds 1 of its 2 solves/],
  ];
  for (const [what, t, said] of rows) assert.throws(() => checkBackup(name, t), said, what);
  assert.throws(() => checkBackup(backupName(at(2027, 1, 4), 3), text), /holds 2 of its 2 solves/, 'the name and the content disagree');
});
