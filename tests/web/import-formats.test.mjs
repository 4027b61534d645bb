import assert from 'node:assert/strict';
import { test } from 'node:test';
import { parseImport } from '../../web/practice/import-formats.js';
import { openStore } from '../../web/practice/store/store.js';
import { memoryBackend } from '../../web/practice/store/memory-backend.js';

// Small files in the public layouts of the timers cubers come from, written
// for these tests. Each expects, per session: puzzle, name, and its solves as
// [ms without penalty, penalty, scramble, date (ms), comment]; and the skips.
const T = 1_700_000_000; // unix seconds
const sessionData = JSON.stringify({
  1: { name: 'Main', opt: {} },
  2: { name: 'Twos', opt: { scrType: '222so' } },
  3: { name: 3, opt: { scrType: '444wca' } },
  4: { name: 'Pyra', opt: { scrType: 'pyrso' } },
  5: { name: 'One-handed', opt: { scrType: '333oh' } },
});
const webJSON = JSON.stringify({
  session1: [[[0, 12345], "R U R' U'", '', T], [[2000, 9000], 'F2 B2', 'nice', T + 60], [[-1, 15000], 'L D', '', T + 120]],
  session2: [[[0, 4000], "R U2 R'", '', T + 200]],
  session3: [[[0, 61000], 'Rw U', '', T + 300], [[0, 5000], 'U', '', 1e308]],
  session4: [[[0, 3000], "l r'", '', T + 400], [[0, 3100], 'u', '', T + 401]],
  session5: [],
  properties: { sessionData },
});

const local = (y, mo, d, h, mi, s) => new Date(y, mo - 1, d, h, mi, s).getTime();
const webCSV = [
  'No.;Time;Comment;Scramble;Date;P.1',
  "1;12.34;;R U R' U';2024-03-01 12:34:56;12.34",
  '2;11.00+;good one;F2 B2;2024-03-01 12:35:56;9.00',
  '3;DNF(15.00);;L D;2024-03-01 12:36:56;15.00',
  '4;1:02.50;"semi; colon";U;2024-03-01 12:37:56;62.50',
  '5;abc;;U;2024-03-01 12:38:56;0',
].join('\n');

const android = [
  'Puzzle,Category,Time(millis),Date(millis),Scramble,Penalty,Comment',
  `"333";"Normal";"12345";"1700000000000";"R U R' U'";"0";""`,
  `"333";"Normal";"11000";"1700000060000";"F2 B2";"1";"+2 was mine"`,
  `"333";"OH";"30000";"1700000120000";"L D";"2";""`,
  `"222";"Normal";"4000";"1700000180000";"R U2";"0";"=HYPERLINK(""x"")"`,
  `"555";"Normal";"90000";"1700000240000";"Rw";"0";""`,
  `"pyra";"Normal";"5000";"1700000300000";"l";"0";""`,
  `"444";"Normal";"not a time";"1700000360000";"Rw";"0";""`,
].join('\n');

const cases = [
  {
    name: 'web timer JSON: sessions by name and event, +2 and DNF, comments, unknown events counted',
    file: webJSON,
    kind: 'timer export (JSON)',
    sessions: [
      { puzzle: 3, name: 'Main', solves: [[12345, '', "R U R' U'", T * 1000, ''], [9000, '+2', 'F2 B2', (T + 60) * 1000, 'nice'], [15000, 'DNF', 'L D', (T + 120) * 1000, '']] },
      { puzzle: 2, name: 'Twos', solves: [[4000, '', "R U2 R'", (T + 200) * 1000, '']] },
      { puzzle: 4, name: '3', solves: [[61000, '', 'Rw U', (T + 300) * 1000, '']] },
      { puzzle: 3, name: 'One-handed', solves: [] },
    ],
    skipped: [{ why: 'a date that is not a real date', count: 1 }, { why: 'of a puzzle Q-Prism does not have (pyrso)', count: 2 }],
  },
  {
    name: 'web timer CSV: printed times read back, the +2 taken off, local dates',
    file: webCSV,
    kind: 'timer export (CSV)',
    sessions: [
      { puzzle: 3, name: 'Imported times', solves: [
        [12340, '', "R U R' U'", local(2024, 3, 1, 12, 34, 56), ''],
        [9000, '+2', 'F2 B2', local(2024, 3, 1, 12, 35, 56), 'good one'],
        [15000, 'DNF', 'L D', local(2024, 3, 1, 12, 36, 56), ''],
        [62500, '', 'U', local(2024, 3, 1, 12, 37, 56), 'semi; colon'],
      ] },
    ],
    skipped: [{ why: 'a solve that could not be read', count: 1 }],
  },
  {
    name: 'Android timer backup: puzzle and category make a session, the +2 is in the time',
    file: android,
    kind: 'Android timer backup',
    sessions: [
      { puzzle: 3, name: 'Normal', solves: [[12345, '', "R U R' U'", 1700000000000, ''], [9000, '+2', 'F2 B2', 1700000060000, '+2 was mine']] },
      { puzzle: 3, name: 'OH', solves: [[30000, 'DNF', 'L D', 1700000120000, '']] },
      { puzzle: 2, name: 'Normal', solves: [[4000, '', 'R U2', 1700000180000, '=HYPERLINK("x")']] },
    ],
    skipped: [{ why: 'a solve that could not be read', count: 1 }, { why: 'of a puzzle Q-Prism does not have (555)', count: 1 }, { why: 'of a puzzle Q-Prism does not have (pyra)', count: 1 }],
  },
];

test('files of other timers: sessions, times, penalties, dates, comments and skips', () => {
  for (const c of cases) {
    const r = parseImport(c.file, { now: 42 });
    assert.equal(r.kind, c.kind, c.name);
    assert.deepEqual(
      r.sessions.map((s) => ({ puzzle: s.puzzle, name: s.name, solves: s.solves.map((x) => [x.ms, x.penalty, x.scramble, x.at, x.comment]) })),
      c.sessions,
      c.name,
    );
    assert.deepEqual(r.skipped, c.skipped, c.name);
    // The same file gives the same ids, which is what makes a second import add nothing.
    assert.deepEqual(parseImport(c.file, { now: 43 }).sessions.map((s) => [s.id, s.solves.map((x) => x.id)]), r.sessions.map((s) => [s.id, s.solves.map((x) => x.id)]));
  }
});

test('each layout imported twice adds nothing the second time; a damaged file changes nothing', async () => {
  const st = openStore(memoryBackend());
  await st.ready;
  for (const c of cases) {
    const want = c.sessions.reduce((a, s) => a + s.solves.length, 0);
    const first = await st.importText(c.file);
    assert.equal(first.solves, want, c.name);
    const second = await st.importText(c.file);
    assert.deepEqual([second.solves, second.sessions], [0, 0], c.name);
  }
  const stored = st.exportJSON();
  const damaged = [
    [JSON.stringify({ ...JSON.parse(webJSON), properties: { sessionData: '{"1": {' } }), /session list .* not readable/],
    [JSON.stringify({ session1: 'nope', properties: { sessionData: '{}' } }), /session1 is not a list/],
    [android.slice(0, android.lastIndexOf('"')), /inside a quoted field/],
    ['{"sessions": 3}', /not a Q-Prism practice export nor a timer export/],
  ];
  for (const [file, msg] of damaged) await assert.rejects(st.importText(file), msg);
  assert.equal(st.exportJSON().replace(/"exported": "[^"]*"/, ''), stored.replace(/"exported": "[^"]*"/, ''));
});

test('the import message reads right for every layout\'s name', async () => {
  const { importMessage } = await import('../../web/practice/session-io.js');
  const said = (kind) => importMessage({ kind, solves: 2, sessions: 1, into: 1, skipped: [{ why: 'listed twice in the file', count: 1 }] });
  assert.equal(said('Android timer backup'), 'Imported 2 times in 1 session (1 new) from an Android timer backup; skipped 1 (1 listed twice in the file).');
  assert.match(said('timer export (CSV)'), /from a timer export \(CSV\);/);
  assert.match(said('Q-Prism export (JSON)'), /from a Q-Prism export/);
});
