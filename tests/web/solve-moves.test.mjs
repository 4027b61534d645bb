// A solve's moves, phases and inspection: what the store keeps of them, and
// their way through our own files and the web timer's, both directions.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { cleanSolve, timedMoves } from '../../web/practice/store/schema.js';
import { parseImport } from '../../web/practice/import-formats.js';
import { FOREIGN_EXPORTS } from '../../web/practice/foreign-exports.js';
import { importMessage } from '../../web/practice/session-io.js';
import { openStore } from '../../web/practice/store/store.js';
import { memoryBackend } from '../../web/practice/store/memory-backend.js';

const base = { id: 't1', ms: 9000, penalty: '', scramble: "R U R'", at: 1_700_000_000_000, comment: '' };

test('what a solve carries beside its time is kept when it reads, else left off and named, the time kept', () => {
  const cases = [
    // [what, extra fields, kept extras, lost]
    ['no extras: the solve as before', {}, {}, []],
    ['moves, phases and inspection', { moves: "y@0 R@120 U'@300 Rw2@9000", phases: [2000, 7000], inspection: 8100 }, { moves: "y@0 R@120 U'@300 Rw2@9000", phases: [2000, 7000], inspection: 8100 }, []],
    ['runs of spaces are one', { moves: ' R@0  U@10 ' }, { moves: 'R@0 U@10' }, []],
    ['an unknown turn', { moves: 'R@0 Q@10' }, {}, ['moves']],
    ['a turn without its time', { moves: 'R@0 U' }, {}, ['moves']],
    ['times going back', { moves: 'R@500 U@100' }, {}, ['moves']],
    ['a turn after the clock stopped', { moves: 'R@0 U@9001' }, {}, ['moves']],
    ['not text', { moves: ['R@0'] }, {}, ['moves']],
    ['phases out of order', { phases: [3000, 2000] }, {}, ['phases']],
    ['a phase past the time', { phases: [9500] }, {}, ['phases']],
    ['a negative inspection', { inspection: -1 }, {}, ['inspection']],
  ];
  for (const [what, extra, kept, lost] of cases) {
    const named = [];
    const c = cleanSolve({ ...base, ...extra }, (k) => named.push(k));
    assert.deepEqual(c, { ...base, ...kept }, what);
    assert.deepEqual(named, lost, what);
  }
  assert.deepEqual(timedMoves({ moves: "R@0 U'@120" }), [{ move: 'R', t: 0 }, { move: "U'", t: 120 }]);
});

// A store with one session holding a plain solve, one with moves timed on
// screen and one timed by hand in four phases.
function filled() {
  const store = openStore(memoryBackend(), { now: () => 1_700_000_000_123 });
  return store.ready.then(() => {
    const s = store.currentSession(3);
    store.addSolve(s.id, { ms: 11000, scramble: 'F2 B2', at: 1_700_000_000_000 });
    store.addSolve(s.id, { ms: 4200, scramble: "R U R' U'", at: 1_700_000_010_000, inspection: 5300, moves: [{ move: 'x', t: 0 }, { move: 'U', t: 0 }, { move: 'R', t: 1800.4 }, { move: "U'", t: 3000 }, { move: "R'", t: 4200 }] });
    store.addSolve(s.id, { ms: 15000, penalty: '+2', at: 1_700_000_020_000, phases: [2500, 8000, 12500] });
    return store;
  });
}

const solvesOf = (store) => store.list(3).flatMap((s) => s.solves.map(({ id, ...x }) => x));

test('moves, phases and inspection round trip through our JSON and CSV and the web timer\'s JSON', async () => {
  const from = await filled();
  const want = solvesOf(from);
  assert.equal(want[1].moves, "x@0 U@0 R@1800 U'@3000 R'@4200");
  for (const [layout, text] of [['JSON', from.exportJSON()], ['CSV', from.exportCSV()]]) {
    const to = openStore(memoryBackend());
    await to.ready;
    const r = await to.importText(text);
    assert.equal(r.solves, 3, layout);
    assert.deepEqual(solvesOf(to), want, layout);
  }
  // The web timer keeps no inspection and dates to the second only.
  const web = FOREIGN_EXPORTS.webTimer;
  const sessions = from.list(3);
  assert.ok(web.losses(sessions).some((l) => /inspection/.test(l)));
  const back = parseImport(web.write(sessions)).sessions[0].solves.map(({ id, ...x }) => x);
  assert.deepEqual(back, want.map(({ inspection, ...x }) => x));
  assert.ok(FOREIGN_EXPORTS.android.losses(sessions).some((l) => /moves and phases are left out/.test(l)));
});

test('the web timer\'s phases and virtual-cube moves read as its layout writes them; unreadable moves keep the time and are counted', async () => {
  const T = 1_700_000_000;
  const file = JSON.stringify({
    session1: [
      // four phases: cross at 1.9 s, F2L at 7.2, OLL at 9.8, done at 12.345
      [[0, 12345, 9800, 7200, 1900], 'R U', '', T],
      [[0, 3100], "R U R'", '', T + 60, ["y@0 R@0 U@1500 R'@3100", '333', 3]],
      [[2000, 5000], 'F', '', T + 120, ['R@0 2-2Uw@300', '333', 2]],
      [[0, 6000, 7000], 'B', '', T + 180],
      [[0, 4000], 'D', '', T + 240, [{ other: 1 }]],
    ],
    properties: { sessionData: JSON.stringify({ 1: { name: 'Main', opt: {} } }) },
  });
  const p = parseImport(file);
  const got = p.sessions[0].solves.map((x) => [x.ms, x.phases ?? null, x.moves ?? null]);
  assert.deepEqual(got, [
    [12345, [1900, 7200, 9800], null],
    [3100, null, "y@0 R@0 U@1500 R'@3100"],
    [5000, null, null],
    [6000, null, null],
    [4000, null, null],
  ]);
  assert.deepEqual(p.partial, [{ why: 'without their moves', count: 1 }, { why: 'without their phases', count: 1 }]);
  const store = openStore(memoryBackend());
  await store.ready;
  const msg = importMessage(await store.importText(file));
  assert.match(msg, /^Imported 5 times in 1 session \(1 new\).*; kept 1 time without their moves \(they could not be read\); kept 1 time without their phases/);
});

test('our own file with malformed moves: every time imported, the moves of the bad ones skipped and counted', async () => {
  const solve = (i, moves) => ({ id: `t${i}`, ms: 5000, penalty: '', scramble: 'R', date: '2024-01-01T00:00:00.000Z', comment: '', ...(moves ? { moves } : {}) });
  const file = JSON.stringify({
    format: 'q-prism-practice',
    version: 2,
    sessions: [{ id: 's1', puzzle: 3, name: 'A', created: '2024-01-01T00:00:00.000Z', solves: [solve(1, 'R@0 U@100'), solve(2, 'R@0 U@-1'), solve(3, 42), solve(4)] }],
  });
  const store = openStore(memoryBackend());
  await store.ready;
  const r = await store.importText(file);
  assert.equal(r.solves, 4);
  assert.deepEqual(store.get('s1').solves.map((x) => x.moves ?? null), ['R@0 U@100', null, null, null]);
  assert.match(importMessage(r), /kept 2 times without their moves/);
});

test('the web timer\'s CSV: each phase\'s own time in P.1, P.2 … becomes the phase ends; one that does not add up is left off and counted', () => {
  const csv = [
    'No.;Time;Comment;Scramble;Date;P.1;P.2;P.3;P.4',
    "1;12.35;;R U;2024-03-01 12:34:56;1.90;5.30;2.60;2.55",
    '2;10.00;;F;2024-03-01 12:35:56;4.00;3.00;2.00;1.00',
    '3;5.00;;D;2024-03-01 12:36:56;4.00;3.00;2.00;1.00',
  ].join('\n');
  const p = parseImport(csv);
  assert.deepEqual(p.sessions[0].solves.map((x) => [x.ms, x.phases ?? null]), [[12350, [1900, 7200, 9800]], [10000, [4000, 7000, 9000]], [5000, null]]);
  assert.deepEqual(p.partial, [{ why: 'without their phases', count: 1 }]);
  assert.equal(parseImport('No.;Time;Comment;Scramble;Date;P.1\n1;12.34;;R;2024-03-01 12:34:56;12.34').sessions[0].solves[0].phases, undefined, 'one phase is a plain solve');
});
