// The practice store's backend on IndexedDB: one record per session and one
// per solve (keyed [session id, solve id]), so a new time is one small write
// however long the history, and every change is one transaction: all of it
// is kept or none.

const DB_NAME = 'qprism-practice';
const DB_VERSION = 1;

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
      if (!db.objectStoreNames.contains('solves')) db.createObjectStore('solves', { keyPath: ['s', 'id'] });
      if (!db.objectStoreNames.contains('meta')) db.createObjectStore('meta');
    };
    req.onsuccess = () => resolve(req.result);
    req.onerror = () => reject(req.error);
    req.onblocked = () => reject(new Error('the practice database is held by another window'));
  });
}

// Every solve of one session: [sid] sorts before [sid, any string] and
// [sid, []] after them.
const ofSession = (sid) => IDBKeyRange.bound([sid], [sid, []]);

async function idbBackend(idb = globalThis.indexedDB, name = DB_NAME) {
  const db = await openDatabase(idb, name);
  return {
    db,
    async load() {
      const tx = db.transaction(['sessions', 'solves', 'meta'], 'readonly');
      const [recs, rows, current] = await Promise.all([
        done(tx.objectStore('sessions').getAll()),
        done(tx.objectStore('solves').getAll()),
        done(tx.objectStore('meta').get('current')),
      ]);
      const by = new Map(recs.map((r) => [r.id, { ...r, unreadable: r.unreadable ?? [], solves: [] }]));
      for (const r of rows) {
        const s = by.get(r.s);
        if (!s) continue; // a solve whose session is gone
        s.solves.push({ id: r.id, ms: r.ms, penalty: r.penalty, scramble: r.scramble, at: r.at, comment: r.comment ?? '' });
      }
      for (const s of by.values()) s.solves.sort((a, b) => a.at - b.at);
      return { sessions: [...by.values()], current: current ?? {} };
    },
    async commit(batch) {
      const tx = db.transaction(['sessions', 'solves', 'meta'], 'readwrite');
      const end = finished(tx);
      const sessions = tx.objectStore('sessions');
      const solves = tx.objectStore('solves');
      try {
        for (const id of batch.dropSessions) {
          sessions.delete(id);
          solves.delete(ofSession(id));
        }
        for (const r of batch.putSessions) sessions.put(r);
        for (const [sid, x] of batch.putSolves) solves.put({ s: sid, id: x.id, ms: x.ms, penalty: x.penalty, scramble: x.scramble, at: x.at, comment: x.comment ?? '' });
        for (const [sid, id] of batch.dropSolves) solves.delete([sid, id]);
        if (batch.current) tx.objectStore('meta').put(batch.current, 'current');
      } catch (e) {
        tx.abort();
        await end.catch(() => {});
        throw e;
      }
      await end;
    },
    countSolves: (sid) => done(db.transaction('solves', 'readonly').objectStore('solves').count(ofSession(sid))),
    close: () => db.close(),
  };
}

export { idbBackend, openDatabase, DB_NAME };
