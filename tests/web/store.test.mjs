import assert from 'node:assert/strict';
import { test } from 'node:test';
import { CASES_KEY, LEGACY_KEY, META_KEY, SESSION_PREFIX } from '../../web/practice/store/local-entries.js';
import { openStore } from '../../web/practice/store/store.js';
import { memoryBackend } from '../../web/practice/store/memory-backend.js';
import { csvRows } from '../../web/practice/import-formats.js';

// The page's earlier localStorage, on a Map.
function local(entries = {}) {
  const m = new Map(Object.entries(entries));
  return { map: m, getItem: (k) => (m.has(k) ? m.get(k) : null), setItem: (k, v) => m.set(k, String(v)), removeItem: (k) => m.delete(k), keys: () => [...m.keys()] };
}

function counter() {
  let n = 0;
  let t = 1_700_000_000_000;
  return { newId: (p) => `${p}${++n}`, now: () => (t += 1000) };
}

async function opened(backend = memoryBackend(), opts = {}) {
  const st = openStore(backend, { ...counter(), ...opts });
  await st.ready;
  return st;
}

test('sessions and solves survive a reopen, uncapped and per puzzle', async () => {
  const b = memoryBackend();
  const st = await opened(b);
  const s3 = st.currentSession(3);
  const s2 = st.currentSession(2);
  for (let i = 0; i < 120; i++) st.addSolve(s3.id, { ms: 10000 + i, scramble: `R U${i}` });
  st.addSolve(s2.id, { ms: 4000, scramble: 'R U', comment: 'lucky' });
  const other = st.createSession(3, 'One-handed');
  st.addSolve(other.id, { ms: 30000, penalty: 'DNF', scramble: 'F' });
  await st.flush();

  const again = await opened(b);
  assert.equal(again.get(s3.id).solves.length, 120);
  assert.equal(again.get(s3.id).solves[7].scramble, 'R U7');
  assert.equal(again.get(s2.id).solves[0].comment, 'lucky');
  assert.deepEqual(again.list(3).map((s) => s.name), ['Session 1', 'One-handed']);
  assert.equal(again.currentSession(3).id, other.id, 'the session made last is the open one');
  assert.equal(again.get(other.id).solves[0].penalty, 'DNF');
});

test('+2, DNF, delete and undo, each kept; undo acts in the session asked for', async () => {
  const b = memoryBackend();
  const st = await opened(b);
  const s = st.currentSession(3);
  const a = st.addSolve(s.id, { ms: 11000, scramble: 'R' });
  const c = st.addSolve(s.id, { ms: 12000, scramble: 'U' });
  st.setPenalty(s.id, a.id, '+2');
  st.setPenalty(s.id, c.id, 'DNF');
  st.deleteSolve(s.id, a.id);
  await st.flush();
  assert.deepEqual((await opened(b)).get(s.id).solves.map((x) => [x.ms, x.penalty]), [[12000, 'DNF']]);
  // A time in another session does not get in the way of this one's undo.
  const other = st.createSession(3, 'Morning practice');
  st.addSolve(other.id, { ms: 5000 });
  assert.equal(st.undoLabel(s.id), 'deletion of a time');
  assert.equal(st.undo(s.id), 'deletion of a time');
  assert.equal(st.undo(s.id), 'DNF');
  assert.equal(st.get(other.id).solves.length, 1, 'the other session is untouched');
  await st.flush();
  assert.deepEqual((await opened(b)).get(s.id).solves.map((x) => [x.ms, x.penalty]), [[11000, '+2'], [12000, '']]);
  st.deleteSession(s.id);
  st.undoAlsoFrom(other.id); // the session shown in its place
  await st.flush();
  assert.equal((await opened(b)).get(s.id), null);
  assert.equal(st.undo(other.id), `deletion of session "Session 1"`);
  await st.flush();
  assert.equal((await opened(b)).get(s.id).solves.length, 2);
});

test('a time finished while the store opens is kept in the session open afterwards', async () => {
  const b = memoryBackend();
  const first = await opened(b);
  const s = first.createSession(3, 'Mine');
  await first.flush();
  let release;
  const gate = new Promise((r) => (release = r));
  const slow = { ...b, load: async () => (await gate, b.load()), commit: b.commit, countSolves: b.countSolves };
  const st = openStore(slow, counter());
  const early = st.currentSession(3);
  assert.equal(st.open, false);
  st.addSolve(early.id, { ms: 9000, scramble: 'R' });
  assert.throws(() => st.renameSession(early.id, 'x'), /still being opened/);
  release();
  await st.ready;
  await st.flush();
  assert.deepEqual(st.currentSession(3).solves.map((x) => x.ms), [9000]);
  assert.equal(st.currentSession(3).id, s.id);
  assert.equal((await opened(b)).get(s.id).solves.length, 1);
});

test('earlier localStorage data moves over once, and goes only after it reads back', async () => {
  const old = [
    { size: 3, ms: 12345.67, at: 3000 },
    { size: 2, ms: 4000, at: 2000 },
    { size: 3, ms: 20000, at: 1000 },
    { size: 3, ms: 'oops', at: 500 },
  ];
  const good = { v: 2, id: 'good', puzzle: 4, name: 'Four', created: 5, solves: [{ id: 'g1', ms: 50000, penalty: '+2', scramble: 'Rw', at: 6 }] };
  const entries = () => ({
    [LEGACY_KEY]: JSON.stringify(old),
    [SESSION_PREFIX + 'good']: JSON.stringify(good),
    [SESSION_PREFIX + 'broken']: '{"v":2,"id":"broken","solves":[',
    [META_KEY]: JSON.stringify({ v: 2, current: { 4: 'good' } }),
    'qprism.practice.settings': '{"inspection":true}',
  });
  const ls = local(entries());
  const b = memoryBackend();
  const st = await opened(b, { local: ls });
  const s3 = st.currentSession(3);
  assert.deepEqual(s3.solves.map((x) => x.ms), [20000, 12346], 'oldest first, thousandths kept as whole ms');
  assert.equal(s3.unreadable.length, 1, 'the broken one is kept aside, not dropped');
  assert.equal(st.currentSession(4).solves[0].penalty, '+2');
  assert.deepEqual([...ls.map.keys()].sort(), [SESSION_PREFIX + 'broken', 'qprism.practice.settings'], 'what moved is gone, the rest stays');
  assert.deepEqual(st.problems.map((p) => p.key), [SESSION_PREFIX + 'broken']);
  // Opening again finds the same, not twice as much.
  const again = await opened(b, { local: ls });
  assert.equal(again.currentSession(3).solves.length, 2);
  assert.equal(again.list().length, 3);

  // When the new store refuses them, the old entries all stay for next time.
  const ls2 = local(entries());
  const full = memoryBackend({ capacity: 2 });
  const st2 = await opened(full, { local: ls2 });
  assert.equal(st2.list().length, 0);
  assert.match(st2.problems.map((p) => p.reason).join(), /could not be moved/);
  assert.deepEqual([...ls2.map.keys()].sort(), Object.keys(entries()).sort());
});

test('export and import round trips in both layouts, comments and risky text kept, and a second import adds nothing', async () => {
  const src = await opened();
  const s = src.createSession(3, '=HYPERLINK("http://x","click"), "quoted"\nname');
  src.addSolve(s.id, { ms: 12345, scramble: "R U R' U'", comment: '@everyone, -note' });
  src.addSolve(s.id, { ms: 9000, penalty: '+2', scramble: 'F2 B2', comment: "'=already quoted" });
  src.addSolve(s.id, { ms: 15000, penalty: 'DNF', scramble: '' });
  src.createSession(2, 'Empty');
  const csv = src.exportCSV();
  const rows = csvRows(csv);
  const penalty = rows[0].indexOf('penalty');
  // Text the user or a file wrote is guarded; the penalty is one of three words, written as it is.
  for (const row of rows.slice(1)) row.forEach((cell, i) => i !== penalty && assert.doesNotMatch(cell, /^[=+\-@]/, `a spreadsheet would run ${cell}`));
  assert.deepEqual(rows.slice(1).map((r) => r[penalty]).sort(), ['', '', '+2', 'DNF']);
  for (const file of [src.exportJSON(), csv]) {
    const dst = await opened(memoryBackend(), { newId: (p) => `${p}x` });
    const r = await dst.importText(file);
    assert.deepEqual([r.sessions, r.solves, r.skipped], [2, 3, []]);
    const r2 = await dst.importText(file);
    assert.deepEqual([r2.sessions, r2.solves], [0, 0], 'twice');
    const got = dst.get(s.id);
    assert.equal(got.name, '=HYPERLINK("http://x","click"), "quoted" name');
    assert.deepEqual(got.solves, src.get(s.id).solves);
    assert.equal(dst.list(2).length, 1);
    assert.equal(dst.undo(s.id), 'import', 'an import is undone from a session it added to');
    assert.deepEqual([dst.get(s.id), dst.list().length], [null, 0]);
  }
});

// A file of n solves in one 3×3 session of our JSON layout.
function ourFile(n, { id = 'big', puzzle = 3, at = 1_600_000_000_000 } = {}) {
  const solves = Array.from({ length: n }, (_, i) => ({ id: `t${i}`, ms: 10000 + (i % 5000), penalty: '', scramble: "R U R' U' F2", date: new Date(at + i * 1000).toISOString() }));
  return { format: 'q-prism-practice', version: 2, sessions: [{ id, puzzle, name: 'Big', created: new Date(at).toISOString(), solves }] };
}

test('imports that lied or hung: each fixture gets a plain outcome and nothing stored is damaged', async () => {
  const cases = [
    {
      name: 'more than storage holds: nothing imported, said so, the earlier session intact',
      file: () => JSON.stringify(ourFile(80_000)),
      capacity: 50_000,
      throws: /Nothing imported: there is not enough room.*unchanged/,
    },
    {
      name: 'more than storage holds, where storage keeps what fitted before it failed: taken out again, as said',
      file: () => JSON.stringify({ ...ourFile(80_000), cases: { times: { 'pll:T': [{ ms: 1500, date: '2024-01-01T00:00:00Z' }] } } }),
      capacity: 50_000,
      keepsPart: true,
      throws: /Nothing imported: there is not enough room.*unchanged/,
    },
    {
      name: 'a large file imports in linear time',
      file: () => JSON.stringify(ourFile(200_000)),
      want: { sessions: 1, solves: 200_000 },
    },
    {
      name: 'a date of 1e308 is refused, counted, and export still works',
      file: () => {
        const f = ourFile(3);
        f.sessions[0].solves[1].date = 1e308;
        return JSON.stringify(f);
      },
      want: { sessions: 1, solves: 2, skipped: [{ why: 'a date that is not a real date', count: 1 }] },
    },
    {
      name: 'one session id for two puzzles is not merged',
      file: () => {
        const f = ourFile(2);
        f.sessions.push({ ...ourFile(1, { puzzle: 2 }).sessions[0] });
        return JSON.stringify(f);
      },
      want: { sessions: 1, solves: 2, skipped: [{ why: 'session "big" listed again for another puzzle', count: 1 }] },
    },
    {
      name: 'an id already here for another puzzle is not merged into it',
      file: () => JSON.stringify(ourFile(2, { id: 's1', puzzle: 3 })), // s1: the session made below
      want: { sessions: 0, solves: 0, skipped: [{ why: 'session "Big" is here already for another puzzle', count: 2 }] },
    },
    { name: 'a plain JSON list is not an export', file: () => '[1, 2, 3]', throws: /plain list, not a Q-Prism practice export/ },
    { name: 'an empty list neither', file: () => '[]', throws: /plain list/ },
    { name: 'a plain JSON object', file: () => '{"a": 1}', throws: /not a Q-Prism practice export/ },
    { name: 'empty', file: () => '', throws: /empty/ },
    { name: 'broken JSON', file: () => '{nope', throws: /not valid JSON/ },
    { name: 'a CSV of something else', file: () => 'a,b\n1,2', throws: /not a Q-Prism practice export/ },
    { name: 'a later version', file: () => '{"format":"q-prism-practice","version":7,"sessions":[]}', throws: /later version/ },
    { name: 'CSV ends in a quote', file: () => 'session_id,session_name,puzzle,solve_id,time_ms,penalty\n"x,1,3', throws: /inside a quoted field/ },
    {
      name: 'partly broken CSV keeps the rest',
      file: () => [
        'session_id,session_name,puzzle,solve_id,time_ms,penalty,scramble,date',
        'c1,Mine,3,a,1000,,R,2024-01-01T00:00:00Z',
        'c1,Mine,3,b,-4,,R,2024-01-01T00:00:01Z',
        'c1,Mine,3,c,2000,+3,R,2024-01-01T00:00:02Z',
        'c1,Mine,3,e,2000,,R,+275760-09-13T00:00:00.001Z',
        'c2,Bad,7,d,1000,,R,2024-01-01T00:00:00Z',
      ].join('\n'),
      want: { sessions: 1, solves: 1, skipped: [{ why: 'a solve that could not be read', count: 2 }, { why: 'a date that is not a real date', count: 1 }, { why: 'a session without a valid id or puzzle', count: 1 }] },
    },
    { name: 'the first release\'s list still imports', file: () => JSON.stringify([{ size: 2, ms: 3000, at: 5 }]), want: { sessions: 1, solves: 1 } },
    {
      name: 'a row listed twice in the web timer\'s file is one solve, and the repeat is counted',
      file: () => JSON.stringify({ session1: [[[0, 12345], 'R U', '', 1.7e9], [[0, 12345], 'R U', '', 1.7e9], [[2000, 9000], 'F2', '', 1.7e9 + 60]], properties: { sessionData: '{}' } }),
      want: { sessions: 1, solves: 2, skipped: [{ why: 'listed twice in the file', count: 1 }] },
    },
    {
      name: 'storage that reads back other than it was sent: taken back, and said so',
      file: () => JSON.stringify(ourFile(30)),
      lie: true,
      throws: /Nothing imported: the stored session reads back 29 of 30 times\. What was stored before is unchanged/,
    },
  ];
  for (const c of cases) {
    const b = memoryBackend({ capacity: c.capacity ?? Infinity, keepsPart: c.keepsPart });
    const st = await opened(b);
    const mine = st.createSession(2, 'Mine');
    st.addSolve(mine.id, { ms: 7000, scramble: 'R' });
    await st.flush();
    if (c.lie) {
      const count = b.countSolves;
      // One solve short once the import is there.
      b.countSolves = async (sid) => Math.max(0, (await count(sid)) - 1);
    }
    const before = JSON.stringify(await b.load());
    const text = c.file();
    const t0 = performance.now();
    if (c.throws) {
      await assert.rejects(st.importText(text), c.throws, c.name);
      assert.equal(JSON.stringify(await b.load()), before, `${c.name}: stored data unchanged`);
      assert.deepEqual(st.list().map((s) => s.id), [mine.id], `${c.name}: nothing half-imported in view`);
    } else {
      const r = await st.importText(text);
      assert.deepEqual({ sessions: r.sessions, solves: r.solves, skipped: r.skipped }, { skipped: [], ...c.want }, c.name);
      const reopened = await opened(b);
      assert.equal(reopened.list().reduce((a, s) => a + s.solves.length, 0), 1 + c.want.solves, `${c.name}: stored`);
      assert.deepEqual(reopened.get(mine.id).solves.map((x) => x.ms), [7000], `${c.name}: the earlier session intact`);
      assert.ok(JSON.parse(reopened.exportJSON()).sessions.length >= 1, `${c.name}: export still works`);
      reopened.exportCSV();
    }
    // A guard against the hang (a quadratic duplicate check took many
    // minutes on the 200,000-solve file), not a speed goal: bench/ has those.
    assert.ok(performance.now() - t0 < 120_000, `${c.name}: took ${performance.now() - t0} ms`);
  }
});

test('a failed save is reported with what it was about; the time still shows for this visit', async () => {
  const b = memoryBackend();
  const st = await opened(b);
  const s = st.currentSession(3);
  await st.flush();
  const seen = [];
  st.onChange((w) => seen.push(w));
  b.failNext = Object.assign(new Error('disk full'), { name: 'QuotaExceededError' });
  const x = st.addSolve(s.id, { ms: 1000, scramble: 'R' });
  await assert.rejects(x.saved, /disk full/);
  await st.flush();
  assert.match(st.saveError, /new time.*disk full/);
  assert.ok(seen.some((w) => /disk full/.test(w.saveError)));
  assert.equal(st.get(s.id).solves.length, 1);
  b.failNext = Object.assign(new Error('disk full'), { name: 'QuotaExceededError' });
  await assert.rejects(st.setPenalty(s.id, x.id, '+2'), /disk full/, 'a penalty that is not kept says so');
});

test('case drill times and own algorithms are kept, moved, exported, imported once, and a damaged record is left alone', async () => {
  const b = memoryBackend();
  const a = await opened(b);
  assert.ok(a.addCaseTime('pll:T', 1234.4));
  assert.ok(a.addCaseTime('pll:T', 900));
  assert.ok(a.addCaseTime('oll:27', 2000));
  assert.ok(a.setOwnAlgorithm('pll:T', " R U R' U' "));
  assert.equal(a.addCaseTime('bad id!', 100), false);
  await a.flush();
  const again = await opened(b);
  assert.deepEqual(again.caseTimes()['pll:T'].map((t) => t.ms), [1234, 900]);
  assert.deepEqual(again.ownAlgorithms(), { 'pll:T': "R U R' U'" });
  const file = again.exportJSON();
  assert.equal(JSON.parse(file).cases.times['oll:27'].length, 1);
  const ob = memoryBackend();
  const other = await opened(ob);
  assert.equal((await other.importText(file)).caseTimes, 3);
  assert.equal((await other.importText(file)).caseTimes, 0, 'a second import adds nothing');
  assert.deepEqual((await opened(ob)).caseTimes()['pll:T'].map((t) => t.ms), [1234, 900], 'stored, not only shown');
  assert.deepEqual(other.ownAlgorithms(), { 'pll:T': "R U R' U'" });

  // The earlier localStorage entry moves with the sessions and goes once it
  // reads back; a damaged one stays where it is and is reported.
  const entry = JSON.stringify({ v: 1, times: { 'pll:Y': [{ ms: 3000, at: 5 }] }, own: { 'oll:27': 'R U R\' U R U2 R\'' } });
  const ls = local({ [CASES_KEY]: entry });
  const moved = await opened(memoryBackend(), { local: ls });
  assert.deepEqual(moved.caseTimes()['pll:Y'], [{ ms: 3000, at: 5 }]);
  assert.equal(moved.ownAlgorithms()['oll:27'], "R U R' U R U2 R'");
  assert.equal(ls.map.has(CASES_KEY), false);
  const bad = local({ [CASES_KEY]: '{not json' });
  const kept = await opened(memoryBackend(), { local: bad });
  assert.ok(kept.problems.some((p) => p.key === CASES_KEY));
  assert.equal(bad.map.get(CASES_KEY), '{not json');
  assert.ok(kept.addCaseTime('pll:T', 100), 'the new store still takes times');

  // A stored record that cannot be read blocks case changes and is never
  // overwritten, by a drill or by an import.
  const odd = memoryBackend();
  odd.setCases({ v: 9, times: 'later' });
  const d = await opened(odd);
  assert.ok(d.problems.some((p) => p.key === CASES_KEY && /later version/.test(p.reason)));
  assert.equal(d.addCaseTime('pll:T', 100), false);
  assert.equal(d.setOwnAlgorithm('pll:T', 'R'), false);
  const r = await d.importText(file);
  assert.equal(r.solves, 0);
  assert.match(r.skipped.map((x) => x.why).join(), /case drill times/);
  await d.flush();
  assert.deepEqual(await odd.readCases(), { v: 9, times: 'later' });
});

test('undoing an import takes back the case data it brought and keeps what came since', async () => {
  const at = 1_600_000_000_000;
  const times = (n, from = 0) => Array.from({ length: n }, (_, i) => ({ ms: 1000 + from + i, at: at + (from + i) * 1000 }));
  const session = { id: 'imp', puzzle: 3, name: 'Imported', created: new Date(at).toISOString(), solves: [{ id: 'x1', ms: 9000, penalty: '', scramble: 'R', date: new Date(at).toISOString() }] };
  // The export writes a moment as a date.
  const dated = (m) => Object.fromEntries(Object.entries(m ?? {}).map(([id, l]) => [id, l.map(({ at: t, ...x }) => ({ ...x, date: new Date(t).toISOString() }))]));
  const file = (cases, sessions = [session]) => JSON.stringify({ format: 'q-prism-practice', version: 2, sessions, cases: { own: {}, ...cases, times: dated(cases.times), recognition: dated(cases.recognition) } });
  const cases = [
    // name, what is stored first, the file, what to check after the undo
    ['drill times, answers and an own algorithm that came with sessions', async (st) => st.addCaseTime('pll:T', 500),
      file({ times: { 'pll:T': times(2, 10), 'oll:27': times(1) }, recognition: { 'pll:Y': [{ ms: 700, at, right: true }] }, own: { 'pll:Y': "R U R'" } }),
      { times: ['pll:T'], recognition: [], own: {} }],
    ['case data alone, undone from whichever session is shown', null,
      file({ times: { 'oll:27': times(3) } }, []),
      { times: [], recognition: [], own: {} }],
    ['a case list at its cap gets back the times the import pushed out', async (st) => {
      for (const t of times(200, 300)) st.addCaseTime('pll:A', t.ms);
    }, file({ times: { 'pll:A': times(5, 9e6) } }), { times: ['pll:A'], recognition: [], own: {} }],
  ];
  for (const [name, first, text, want] of cases) {
    const b = memoryBackend();
    const st = await opened(b);
    const shown = st.currentSession(3);
    if (first) await first(st);
    const before = structuredClone(st.caseTimes());
    const r = await st.importText(text);
    assert.ok(r.caseTimes + r.recognition > 0, `${name}: the import added case data`);
    // A drill time after the import stays through its undo.
    st.addCaseTime('pll:U', 321);
    assert.equal(st.undoLabel(JSON.parse(text).sessions.length ? 'imp' : shown.id), 'import', name);
    assert.equal(st.undo(JSON.parse(text).sessions.length ? 'imp' : shown.id), 'import', name);
    await st.flush();
    const left = { ...before, 'pll:U': st.caseTimes()['pll:U'] };
    assert.deepEqual(st.caseTimes(), left, `${name}: the times as they were, with the later one`);
    assert.deepEqual(Object.keys(st.caseTimes()).filter((id) => id !== 'pll:U').sort(), want.times, name);
    assert.deepEqual(Object.keys(st.recognitionTimes()), want.recognition, name);
    assert.deepEqual(st.ownAlgorithms(), want.own, name);
    assert.equal(st.get('imp'), null, `${name}: the session it added is gone`);
    const reopened = await opened(b);
    assert.deepEqual([reopened.caseTimes(), reopened.recognitionTimes(), reopened.ownAlgorithms()], [st.caseTimes(), st.recognitionTimes(), st.ownAlgorithms()], `${name}: stored so`);
  }
});

test('the undo log: each session sees its own newest step, a store-wide step is seen from all, and the oldest go past the cap', async () => {
  const { undoLog, ANY } = await import('../../web/practice/store/undo-log.js');
  const log = undoLog(3);
  log.push({ label: 'a1', sessions: ['a'] });
  log.push({ label: 'b1', sessions: ['b'] });
  log.push({ label: 'all', sessions: ANY });
  log.push({ label: 'a2', sessions: ['a'] });
  assert.equal(log.length, 3, 'a1 went past the cap');
  const seen = (id) => log.peek(id)?.label ?? null;
  assert.deepEqual(['a', 'b', 'c', undefined].map(seen), ['a2', 'all', 'all', 'a2']);
  log.alsoFrom('c');
  assert.equal(seen('c'), 'a2', 'the newest step can now be undone from c too');
  assert.deepEqual([log.take('b').label, log.take('b').label, log.take('b')], ['all', 'b1', null]);
  assert.deepEqual([seen('a'), log.take('c').label, seen('a')], ['a2', 'a2', null]);
});

test('an import is the newest change from every session: it opens what it brought, an empty twin gives way, and undo puts all back', async () => {
  const b = memoryBackend();
  const st = await opened(b);
  const mine = st.currentSession(3);
  st.addSolve(mine.id, { ms: 12340 });
  const twin = st.createSession(2, 'Session 1'); // empty, as a fresh timer makes it
  const file = (id, puzzle, name, at) => ({ id, puzzle, name, created: new Date(at).toISOString(), solves: [{ id: `${id}-1`, ms: 9000, date: new Date(at).toISOString() }] });
  const text = JSON.stringify({ format: 'q-prism-practice', version: 2, sessions: [file('a', 3, 'Old', 1e12), file('b', 3, 'New', 1.1e12), file('c', 2, 'Session 1', 1e12)] });
  const r = await st.importText(text);
  assert.deepEqual([r.sessions, r.solves], [3, 3]);
  assert.deepEqual([mine.id, twin.id, 'b'].map((id) => st.undoLabel(id)), ['import', 'import', 'import']);
  assert.deepEqual([st.currentSession(3).id, st.currentSession(2).id], ['b', 'c'], 'the newest session of each puzzle it added is open');
  assert.deepEqual(st.list(2).map((s) => s.id), ['c'], 'the empty twin gave way');
  assert.equal(st.undo(mine.id), 'import');
  assert.deepEqual(st.list().map((s) => s.id).sort(), [mine.id, twin.id].sort());
  assert.deepEqual([st.currentSession(3).id, st.currentSession(2).id], [mine.id, twin.id]);
  assert.equal(st.undoLabel(mine.id), 'new time');
  await st.flush();
  const again = await opened(b);
  assert.deepEqual([again.list().map((s) => s.id).sort(), again.currentSession(3).id, again.currentSession(2).id], [[mine.id, twin.id].sort(), mine.id, twin.id], 'as stored');
});

test('names and comments are cut on whole characters, and half a character never reaches an export', async () => {
  const st = await opened();
  const s = st.createSession(3, `${'a'.repeat(59)}😀 and more`);
  assert.equal(st.get(s.id).name, 'a'.repeat(59), 'the emoji that would not fit whole is left out');
  const x = st.addSolve(s.id, { ms: 1000 });
  st.setComment(s.id, x.id, `${'b'.repeat(1999)}😀`);
  assert.equal(st.get(s.id).solves[0].comment, 'b'.repeat(1999));
  // A file may bring half characters; they become U+FFFD, as UTF-8 writes them.
  const file = { format: 'q-prism-practice', version: 2, sessions: [{ id: 'f', puzzle: 3, name: 'before \ud800 after', created: '2024-01-01T00:00:00Z', solves: [{ id: 'f1', ms: 900, scramble: 'R \udc00', date: '2024-01-01T00:00:00Z', comment: 'x\ud83d' }] }] };
  await st.importText(JSON.stringify(file));
  assert.deepEqual([st.get('f').name, st.get('f').solves[0].scramble, st.get('f').solves[0].comment], ['before \ufffd after', 'R \ufffd', 'x\ufffd']);
  for (const text of [st.exportCSV(), st.exportJSON()]) assert.ok(text.isWellFormed(), 'every character whole');
});

test('a time typed while an import is stored is kept, and the import still reads back its own count', async () => {
  const b = memoryBackend();
  const st = await opened(b);
  const s = st.currentSession(3);
  await st.flush();
  // Storage that takes its time over the import's large commit.
  const commit = b.commit;
  b.commit = async (batch) => {
    if (batch.putSolves.length > 100) await new Promise((r) => setTimeout(r, 50));
    return commit(batch);
  };
  const file = ourFile(500, { id: s.id });
  file.sessions[0].name = 'Session 1';
  for (const x of file.sessions[0].solves) x.id = `f${x.id}`;
  const importing = st.importText(JSON.stringify(file));
  await new Promise((r) => setTimeout(r, 10));
  const typed = st.addSolve(s.id, { ms: 12340 });
  const r = await importing;
  assert.equal(r.solves, 500);
  await typed.saved;
  assert.equal((await opened(b)).get(s.id).solves.length, 501);
});

test('a store that cannot be opened is left alone; this visit\'s times work, are never said kept, and export', async () => {
  const b = memoryBackend();
  const damaged = { ...b, load: async () => { throw new Error('unreadable record'); }, commit: async (batch) => { throw new Error(`written to a damaged store: ${JSON.stringify(batch)}`); } };
  const seen = [];
  const st = openStore(damaged, counter());
  st.onChange((w) => seen.push(Object.keys(w)[0]));
  await st.ready;
  assert.equal(st.open, true, 'not stuck opening');
  assert.match(st.unkept(), /could not be opened \(unreadable record\).*cannot be kept until the store is repaired.*Export/);
  assert.doesNotMatch(st.unkept(), /\bkept\b(?! until)/);
  const s = st.currentSession(3);
  assert.doesNotMatch(s.name, /Opening/);
  await st.addSolve(s.id, { ms: 12340 }).saved;
  await st.flush();
  assert.equal(st.saveError, null, 'nothing was written to the damaged store');
  assert.deepEqual(seen, ['failed', 'ready']);
  assert.equal(JSON.parse(st.exportJSON()).sessions[0].solves[0].ms, 12340);
});

test('when what storage kept of a failed import cannot be taken out, the message says how much is stored', async () => {
  const b = memoryBackend({ capacity: 1000, keepsPart: true });
  const st = await opened(b);
  const commit = b.commit;
  b.commit = (batch) => (batch.dropSessions.length ? Promise.reject(new Error('disk still full')) : commit(batch));
  await assert.rejects(st.importText(JSON.stringify(ourFile(3000))), /^Error: The import could not be finished \(there is not enough room to keep them\), and what storage kept of it could not be taken out again \(disk still full\): 1000 of its times are stored and show after a restart\.$/);
  assert.equal((await b.load()).sessions[0].solves.length, 1000, 'as said');
});

test('an import counts only its own solves: a time shown but not kept earlier does not make it refuse', async () => {
  const b = memoryBackend();
  const st = await opened(b);
  const s = st.currentSession(3);
  await st.flush();
  b.failNext = new Error('disk full');
  st.addSolve(s.id, { ms: 5000 });
  await st.flush();
  const file = ourFile(20, { id: s.id });
  for (const x of file.sessions[0].solves) x.id = `f${x.id}`;
  const r = await st.importText(JSON.stringify(file));
  assert.equal(r.solves, 20);
  assert.equal((await opened(b)).get(s.id).solves.length, 20);
});

test('a session target and round ride with its timer settings: kept when they change, dropped when cleared or not a time, and read back after a reopen', async () => {
  const b = memoryBackend();
  const store = await opened(b);
  const id = store.currentSession(3).id;
  const steps = [
    [{ inspection: 15000, hold: 300, target: 12000 }, { inspection: 15000, hold: 300, target: 12000 }],
    [{ inspection: 8000, hold: 300 }, { inspection: 8000, hold: 300, target: 12000 }],
    [{ inspection: 8000, hold: 300, target: -5 }, { inspection: 8000, hold: 300 }],
    [{ inspection: 8000, hold: 500, target: 9000 }, { inspection: 8000, hold: 500, target: 9000 }],
    // A competition round rides the same way; a format there is none of is no round.
    [{ inspection: 15000, hold: 500, round: { format: 'ao5', cutoffMs: 20000, limitMs: 0 } }, { inspection: 15000, hold: 500, target: 9000, round: { format: 'ao5', cutoffMs: 20000 } }],
    [{ inspection: 15000, hold: 300 }, { inspection: 15000, hold: 300, target: 9000, round: { format: 'ao5', cutoffMs: 20000 } }],
    [{ inspection: 15000, hold: 300, round: { format: 'ao12' } }, { inspection: 15000, hold: 300, target: 9000 }],
  ];
  for (const [set, want] of steps) {
    store.setTiming(id, set);
    assert.deepEqual(store.get(id).timing, want, JSON.stringify(set));
  }
  await store.flush();
  const again = await opened(b);
  assert.deepEqual(again.get(id).timing, { inspection: 15000, hold: 300, target: 9000 });
});
