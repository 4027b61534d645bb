// The practice store's IndexedDB backend in the real engine, against the
// Map backend the node tests use: the same batches must leave the same
// sessions and solves, across chunk boundaries, reopenings and a failed
// transaction.
import assert from 'node:assert/strict';
import { test } from 'node:test';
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
