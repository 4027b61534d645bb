// The practice store in the real engine: its IndexedDB backend against the
// Map backend the node tests use (the same batches must leave the same
// sessions and solves, across chunk boundaries, reopenings and a failed
// transaction), and what the timer shows of the store around an import.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { openPage } from './harness.mjs';

test('IndexedDB backend: the same batches leave what the Map backend holds, and a failed one leaves nothing', async () => {
  const { page, errors, close } = await openPage();
  try {
    const result = await page.evaluate(async () => {
      const { idbBackend } = await import('./practice/store/idb-backend.js');
      const { memoryBackend } = await import('./practice/store/memory-backend.js');
      const norm = (d) => JSON.stringify(d.sessions.map((s) => ({ ...s, solves: [...s.solves].sort((a, b) => a.at - b.at || (a.id < b.id ? -1 : 1)) })).sort((a, b) => (a.id < b.id ? -1 : 1)));
      const empty = () => ({ putSessions: [], dropSessions: [], putSolves: [], dropSolves: [] });
      const solve = (i, extra = {}) => ({ id: `t${i}`, ms: 1000 + i, penalty: '', scramble: 'R U', at: 1_600_000_000_000 + i, comment: '', ...extra });
      const mem = memoryBackend();
      let idb = await idbBackend(indexedDB, 'qprism-practice-test');
      const both = async (batch) => {
        await mem.commit(batch);
        await idb.commit(batch);
      };
      const out = [];
      const check = async (what) => {
        const reopened = await idbBackend(indexedDB, 'qprism-practice-test');
        const [a, b, c] = [norm(await mem.load()), norm(await idb.load()), norm(await reopened.load())];
        out.push([what, a === b, a === c]);
        idb.close();
        idb = reopened;
      };
      // 2,500 solves in one import: three chunks.
      await both({ ...empty(), putSessions: [{ id: 'a', puzzle: 3, name: 'A', created: 1, unreadable: [] }], putSolves: Array.from({ length: 2500 }, (_, i) => ['a', solve(i)]) });
      await check('import over three chunks');
      await both({ ...empty(), putSolves: [['a', solve(10, { penalty: '+2' })], ['a', solve(2400, { comment: 'x' })], ['a', solve(2500)]], dropSolves: [['a', 't5'], ['a', 't1999']] });
      await check('edit, add and delete across chunks');
      await both({ ...empty(), putSolves: [['a', solve(2501, { moves: "y@0 R@140 U'@260", phases: [200], inspection: 7400 })]] });
      await check('a solve with its moves, phases and inspection');
      await both({ ...empty(), dropSolves: Array.from({ length: 1000 }, (_, i) => ['a', `t${i}`]) });
      await check('a chunk emptied');
      for (let i = 0; i < 1200; i++) await both({ ...empty(), putSolves: [['a', solve(3000 + i)]] });
      await check('1,200 single adds after a reopen');
      await both({ ...empty(), putSessions: [{ id: 'b', puzzle: 2, name: 'B', created: 2, unreadable: [] }], putSolves: [['b', solve(1)]], current: { 2: 'b' } });
      await both({ ...empty(), dropSessions: ['a'] });
      await check('a session dropped');
      const before = norm(await idb.load());
      let refused = null;
      try {
        await idb.commit({ ...empty(), putSolves: [['b', solve(2)], ['b', { ...solve(3), scramble: () => 0 }]] });
      } catch (e) {
        refused = e.name;
      }
      await idb.commit({ ...empty(), putSolves: [['b', solve(4)]] });
      await mem.commit({ ...empty(), putSolves: [['b', solve(4)]] });
      const after = norm(await idb.load());
      await check('after a refused transaction');
      idb.close();
      await new Promise((r) => (indexedDB.deleteDatabase('qprism-practice-test').onsuccess = r));
      return { out, refused, partial: after.includes('"t2"'), unchanged: before === norm({ sessions: JSON.parse(after).filter(() => true).map((s) => ({ ...s, solves: s.solves.filter((x) => x.id !== 't4') })) }) };
    });
    for (const [what, same, sameReopened] of result.out) {
      assert.ok(same, `${what}: as loaded`);
      assert.ok(sameReopened, `${what}: reopened`);
    }
    assert.equal(result.refused, 'DataCloneError');
    assert.equal(result.partial, false, 'nothing of the refused transaction is kept');
    assert.equal(result.unchanged, true, 'the next transaction finds what was there before');
    assert.deepEqual(errors, []);
  } finally {
    await close();
  }
});

// Practice → Timer and sessions on 3×3, once the store has opened.
async function openTimer(page) {
  await page.evaluate(() => {
    document.querySelector('[data-size="3"]').click();
    document.getElementById('practiceBtn').click();
    [...document.querySelectorAll('.ex')].find((b) => b.textContent.includes('Timer and sessions')).click();
  });
  await page.waitForFunction(() => !/Opening/.test(document.getElementById('tvSession').textContent));
}

const shown = (page) =>
  page.evaluate(() => ({
    session: document.getElementById('tvSession').selectedOptions[0].textContent,
    sessions: [...document.querySelectorAll('#tvSession option')].map((o) => o.textContent),
    times: [...document.querySelectorAll('#tvTimes .tv-time .tv-t')].map((e) => e.textContent),
    msg: document.getElementById('tvMsg').textContent,
    undo: document.getElementById('tvUndo').textContent,
    undoOff: document.getElementById('tvUndo').disabled,
  }));

async function typeTime(page, text) {
  await page.focus('#tvTyped');
  await page.keyboard.type(text);
  await page.keyboard.press('Enter');
}

async function importFile(page, name, text) {
  await page.setInputFiles('#tvImportFile', { name, mimeType: 'application/json', buffer: Buffer.from(text) });
  await page.waitForFunction(() => /^(Imported|Nothing)/.test(document.getElementById('tvMsg').textContent));
}

// The web timer's JSON: "Main" with 10 solves and "Second" with 8, both 3×3.
const T = 1_700_000_000;
const webTimerFile = JSON.stringify({
  session1: Array.from({ length: 10 }, (_, i) => [[0, 10000 + i * 100], "R U R' U'", '', T + i * 60]),
  session2: Array.from({ length: 8 }, (_, i) => [[0, 20000 + i * 100], 'F2 B2', '', T + 3600 + i * 60]),
  properties: { sessionData: JSON.stringify({ 1: { name: 'Main', opt: {} }, 2: { name: 'Second', opt: {} } }) },
});

const importCases = [
  ['undo right after an import takes the import back, whichever session it added to', async (page) => {
    await openTimer(page);
    await typeTime(page, '12.34');
    await importFile(page, 'timer.json', webTimerFile);
    let r = await shown(page);
    assert.match(r.msg, /^Imported 18 times in 2 sessions \(2 new\)/);
    assert.match(r.session, /^(Main|Second) \(\d+\)$/, 'the timer shows a session the import added');
    assert.equal(r.undo, 'Undo import');
    await page.focus('.tv-pad');
    await page.keyboard.press('z');
    r = await shown(page);
    assert.match(r.msg, /^Undid import/);
    assert.deepEqual(r.sessions, ['Session 1 (1)']);
    assert.deepEqual(r.times, ['12.34'], 'the time typed before the import stays');
    assert.equal(r.undo, 'Undo new time', 'the change before the import is next');
  }],
  ['an export imported into a fresh profile gives each session once', async (page, browser) => {
    await openTimer(page);
    await typeTime(page, '12.34');
    await typeTime(page, '15.00');
    const text = await page.evaluate(async () => (await import('./practice/practice-store.js')).store.exportJSON());
    const other = await browser();
    await openTimer(other);
    await importFile(other, 'q-prism-sessions.json', text);
    const r = await shown(other);
    assert.deepEqual(r.sessions, ['Session 1 (2)']);
    assert.deepEqual(r.times, ['15.00', '12.34']);
  }],
];

test('the timer around an import', async (t) => {
  for (const [name, run] of importCases)
    await t.test(name, async () => {
      const opened = [];
      const browser = async () => {
        const o = await openPage();
        opened.push(o);
        return o.page;
      };
      try {
        await run(await browser(), browser);
        for (const o of opened) assert.deepEqual(o.errors, []);
      } finally {
        for (const o of opened) await o.close();
      }
    });
});

// What the timer says when the times cannot be kept: `prepare` runs in a
// first visit to the profile, the timer is then opened in a second (with
// `init` run before the page's scripts), and a third, plain visit shows what
// was stored.
const unkeptCases = [
  {
    name: 'another Q-Prism window has the store open: nothing is written, and the page says so',
    // The time is written before this visit's page closes (closing the browser drops a write still queued).
    prepare: async (page) => {
      await typeTime(page, '11.11');
      await page.evaluate(async () => (await import('./practice/practice-store.js')).store.flush());
    },
    init: () => { globalThis.qprismStoreInUse = true; },
    said: /^Solve 1: 22\.22\. Another Q-Prism window has your times open, so new times cannot be kept in this one\. Export JSON saves/,
    stored: ['11.11'],
  },
  {
    name: 'a damaged store: left as it is, new times are said not to be kept, and the list is not stuck opening',
    prepare: async (page) => {
      await typeTime(page, '11.11');
      await page.evaluate(async () => {
        const { store } = await import('./practice/practice-store.js');
        await store.flush();
        const db = await new Promise((resolve, reject) => Object.assign(indexedDB.open('qprism-practice'), { onsuccess: (e) => resolve(e.target.result), onerror: reject }));
        const tx = db.transaction(['sessions', 'chunks'], 'readwrite');
        tx.objectStore('sessions').put({ id: 'bad', puzzle: 3, name: 'Bad', created: 1 });
        tx.objectStore('chunks').put({ s: 'bad', n: 0, solves: 5 });
        await new Promise((r) => (tx.oncomplete = r));
        db.close();
      });
    },
    said: /^Solve 1: 22\.22\. Your stored times could not be opened \(.+\) and are left as they are; new times cannot be kept until the store is repaired\. Export JSON saves/,
    // Still damaged: the plain visit cannot open it either.
    stored: null,
  },
];

test('the timer when times cannot be kept', async (t) => {
  for (const c of unkeptCases)
    await t.test(c.name, async () => {
      const profile = mkdtempSync(join(tmpdir(), 'qprism-unkept-'));
      try {
        for (const visit of ['prepare', 'time', 'check']) {
          const { page, errors, close } = await openPage({ profile, init: visit === 'time' ? c.init : undefined });
          try {
            await openTimer(page);
            if (visit === 'prepare') await c.prepare(page);
            if (visit === 'time') {
              await typeTime(page, '22.22');
              const r = await shown(page);
              assert.match(r.msg, c.said);
              assert.doesNotMatch(r.sessions.join(), /Opening/);
              assert.deepEqual(r.times.slice(0, 1), ['22.22']);
            }
            if (visit === 'check') {
              const r = await shown(page);
              if (c.stored) assert.deepEqual(r.times, c.stored);
              else assert.match(r.msg + (await page.evaluate(() => document.body.textContent)), /could not be opened/);
              if (!c.stored) {
                const kept = await page.evaluate(async () => {
                  const db = await new Promise((resolve) => (indexedDB.open('qprism-practice').onsuccess = (e) => resolve(e.target.result)));
                  const chunks = await new Promise((resolve) => (db.transaction('chunks').objectStore('chunks').getAll().onsuccess = (e) => resolve(e.target.result)));
                  return chunks.map((x) => [x.s, Array.isArray(x.solves) ? x.solves.map((y) => y.ms) : x.solves]);
                });
                assert.deepEqual(kept.find((x) => x[0] === 'bad'), ['bad', 5], 'the damaged record is left as it was');
                assert.deepEqual(kept.filter((x) => x[0] !== 'bad').flatMap((x) => x[1]), [11110], 'and nothing was written beside it');
              }
            }
            assert.deepEqual(errors, []);
          } finally {
            await close();
          }
        }
      } finally {
        rmSync(profile, { recursive: true, force: true });
      }
    });
});

test('IndexedDB backend: an import the engine kept part of before failing is taken out again, and the next change is stored whole', async () => {
  const { page, errors, close } = await openPage();
  try {
    const r = await page.evaluate(async () => {
      const { idbBackend } = await import('./practice/store/idb-backend.js');
      const { openStore } = await import('./practice/store/store.js');
      const name = 'qprism-practice-partial';
      const real = await idbBackend(indexedDB, name);
      // The engine on a full disk: the first part of a large change is stored, then it fails.
      const partial = {
        ...real,
        commit: async (batch) => {
          if (batch.putSolves.length < 1000) return real.commit(batch);
          await real.commit({ ...batch, putSolves: batch.putSolves.slice(0, 2500), cases: undefined, current: undefined });
          throw Object.assign(new Error('The quota has been exceeded.'), { name: 'QuotaExceededError' });
        },
      };
      let n = 0;
      const st = openStore(partial, { newId: (p) => `${p}${++n}` });
      await st.ready;
      const mine = st.createSession(3, 'Mine');
      for (let i = 0; i < 5; i++) st.addSolve(mine.id, { ms: 1000 + i });
      await st.flush();
      const snapshot = async () => {
        const b = await idbBackend(indexedDB, name);
        const d = await b.load();
        b.close();
        return JSON.stringify(d.sessions.map((s) => [s.id, s.name, s.solves.length]).sort());
      };
      const before = await snapshot();
      const solves = (id, count) => Array.from({ length: count }, (_, i) => ({ id: `${id}-${i}`, ms: 9000 + i, date: new Date(1.7e12 + i * 1000).toISOString() }));
      const file = { format: 'q-prism-practice', version: 2, sessions: [{ id: mine.id, puzzle: 3, name: 'Mine', solves: solves('m', 2000) }, { id: 'new', puzzle: 3, name: 'New', solves: solves('n', 2000) }] };
      let said = null;
      try {
        await st.importText(JSON.stringify(file));
      } catch (e) {
        said = e.message;
      }
      const after = await snapshot();
      st.addSolve(mine.id, { ms: 4242 });
      await st.flush();
      const next = await snapshot();
      real.close();
      await new Promise((res) => (indexedDB.deleteDatabase(name).onsuccess = res));
      return { said, before, after, next, shown: st.list().map((s) => [s.name, s.solves.length]) };
    });
    assert.match(r.said, /^Nothing imported: there is not enough room to keep them\. What was stored before is unchanged\.$/);
    assert.equal(r.after, r.before, 'the store holds what it held before');
    assert.deepEqual(r.shown, [['Mine', 6]]);
    assert.equal(r.next, r.before.replace('"Mine",5', '"Mine",6'), 'the next time is stored, and nothing else');
    assert.deepEqual(errors, []);
  } finally {
    await close();
  }
});
