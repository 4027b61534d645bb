// The practice store's backend on IndexedDB: one record per session, and
// the solves of a session in chunks of up to 1000, keyed [session id, chunk
// number]. A record per solve made a 100,000-solve import 100,000 writes;
// in chunks it is a hundred, and a new time rewrites only the last chunk.
// Every change is one transaction: all of it is kept or none.

const DB_NAME = 'qprism-practice';
const DB_VERSION = 1;
const CHUNK = 1000;

const done = (req) =>
  new Promise((resolve, reject) => {
    req.onsuccess = () => resolve(req.result);
    req.onerror = () => reject(req.error);
  });

const finished = (tx) =>
  new Promise((resolve, reject) => {
    tx.oncomplete = () => resolve();
    // An abort (a full disk among them) carries the request's error.
    tx.onabort = () => reject(tx.error ?? new Error('the change was not stored'));
    tx.onerror = () => {};
  });

function openDatabase(idb = globalThis.indexedDB, name = DB_NAME) {
  if (!idb) return Promise.reject(new Error('this page has no IndexedDB'));
  return new Promise((resolve, reject) => {
    const req = idb.open(name, DB_VERSION);
    req.onupgradeneeded = () => {
      const db = req.result;
      if (!db.objectStoreNames.contains('sessions')) db.createObjectStore('sessions', { keyPath: 'id' });
      if (!db.objectStoreNames.contains('chunks')) db.createObjectStore('chunks', { keyPath: ['s', 'n'] });
      if (!db.objectStoreNames.contains('meta')) db.createObjectStore('meta');
    };
    req.onsuccess = () => resolve(req.result);
    req.onerror = () => reject(req.error);
    req.onblocked = () => reject(new Error('the practice database is held by another window'));
  });
}

// Every chunk of one session: [sid] sorts before [sid, any number] and
// [sid, []] after them.
const ofSession = (sid) => IDBKeyRange.bound([sid], [sid, []]);
// A solve's moves, phases and inspection are kept only where it has them.
const plain = (x) => {
  const y = { id: x.id, ms: x.ms, penalty: x.penalty, scramble: x.scramble, at: x.at, comment: x.comment ?? '' };
  if (x.moves) y.moves = x.moves;
  if (x.phases) y.phases = x.phases;
  if (x.inspection != null) y.inspection = x.inspection;
  return y;
};

async function idbBackend(idb = globalThis.indexedDB, name = DB_NAME) {
  const db = await openDatabase(idb, name);
  // Where each solve is: sid → { chunks: Map(n → solves), where: Map(solve id → n), last }.
  // Kept as the database holds it; a commit changes it only once its
  // transaction is complete.
  const index = new Map();
  const entry = (sid) => {
    if (!index.has(sid)) index.set(sid, { chunks: new Map(), where: new Map(), last: -1 });
    return index.get(sid);
  };

  // The chunks a batch changes, worked out on copies, with what to do if
  // the transaction fails: put every changed value back.
  function plan(batch) {
    const undo = [];
    const set = (map, key, value) => {
      undo.push([map, key, map.has(key), map.get(key)]);
      if (value === undefined) map.delete(key);
      else map.set(key, value);
    };
    const touched = new Map(); // sid → Set(n)
    const dropped = new Set();
    const mine = new Set(); // chunk arrays already copied in this batch
    const chunkOf = (sid, e, n) => {
      let arr = e.chunks.get(n);
      if (!mine.has(arr)) {
        arr = arr ? [...arr] : [];
        mine.add(arr);
        set(e.chunks, n, arr);
      }
      if (!touched.has(sid)) touched.set(sid, new Set());
      touched.get(sid).add(n);
      return arr;
    };
    for (const sid of batch.dropSessions) {
      dropped.add(sid);
      set(index, sid, undefined);
      touched.delete(sid);
    }
    for (const [sid, x] of batch.putSolves) {
      const had = index.has(sid);
      const e = entry(sid);
      if (!had) undo.push([index, sid, false, undefined]);
      const at = e.where.get(x.id);
      if (at !== undefined) {
        const arr = chunkOf(sid, e, at);
        arr[arr.findIndex((y) => y.id === x.id)] = plain(x);
        continue;
      }
      let n = e.last;
      if (n < 0 || (e.chunks.get(n)?.length ?? 0) >= CHUNK) {
        undo.push([e, 'last', true, e.last]);
        n = e.last = n + 1;
      }
      chunkOf(sid, e, n).push(plain(x));
      set(e.where, x.id, n);
    }
    for (const [sid, id] of batch.dropSolves) {
      const e = index.get(sid);
      const at = e && e.where.get(id);
      if (at === undefined) continue;
      const arr = chunkOf(sid, e, at);
      arr.splice(arr.findIndex((y) => y.id === id), 1);
      set(e.where, id, undefined);
    }
    const rollback = () => {
      for (let i = undo.length - 1; i >= 0; i--) {
        const [obj, key, had, value] = undo[i];
        if (obj instanceof Map) {
          if (had) obj.set(key, value);
          else obj.delete(key);
        } else obj[key] = value;
      }
    };
    return { touched, dropped, rollback };
  }

  return {
    db,
    async load() {
      const tx = db.transaction(['sessions', 'chunks', 'meta'], 'readonly');
      const [recs, chunks, current, cases] = await Promise.all([
        done(tx.objectStore('sessions').getAll()),
        done(tx.objectStore('chunks').getAll()),
        done(tx.objectStore('meta').get('current')),
        done(tx.objectStore('meta').get('cases')),
      ]);
      index.clear();
      const by = new Map(recs.map((r) => [r.id, { ...r, unreadable: r.unreadable ?? [], solves: [] }]));
      for (const c of chunks) {
        const s = by.get(c.s);
        if (!s) continue; // solves whose session is gone
        const e = entry(c.s);
        e.chunks.set(c.n, c.solves);
        e.last = Math.max(e.last, c.n);
        for (const x of c.solves) {
          e.where.set(x.id, c.n);
          s.solves.push(plain(x));
        }
      }
      for (const s of by.values()) s.solves.sort((a, b) => a.at - b.at);
      return { sessions: [...by.values()], current: current ?? {}, cases };
    },
    async commit(batch) {
      const { touched, dropped, rollback } = plan(batch);
      const tx = db.transaction(['sessions', 'chunks', 'meta'], 'readwrite');
      const end = finished(tx);
      try {
        const sessions = tx.objectStore('sessions');
        const chunks = tx.objectStore('chunks');
        for (const id of dropped) {
          sessions.delete(id);
          chunks.delete(ofSession(id));
        }
        for (const r of batch.putSessions) sessions.put(r);
        for (const [sid, ns] of touched)
          for (const n of ns) {
            const arr = index.get(sid).chunks.get(n);
            if (arr.length) chunks.put({ s: sid, n, solves: arr });
            else chunks.delete([sid, n]);
          }
        if (batch.current) tx.objectStore('meta').put(batch.current, 'current');
        if (batch.cases) tx.objectStore('meta').put(batch.cases, 'cases');
      } catch (e) {
        // A record the engine cannot store: nothing of the batch is kept.
        tx.abort();
        await end.catch(() => {});
        rollback();
        throw e;
      }
      try {
        await end;
      } catch (e) {
        rollback();
        throw e;
      }
    },
    // Read from the database itself, not from what this side believes.
    async countSolves(sid) {
      const chunks = await done(db.transaction('chunks', 'readonly').objectStore('chunks').getAll(ofSession(sid)));
      return chunks.reduce((a, c) => a + c.solves.length, 0);
    },
    readCases: () => done(db.transaction('meta', 'readonly').objectStore('meta').get('cases')),
    close: () => db.close(),
  };
}

export { idbBackend, openDatabase, DB_NAME };
