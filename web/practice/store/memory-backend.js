// A backend on a Map, as IndexedDB behaves: a commit is all or nothing;
// `capacity` (in solves) makes it run out of room, and `failNext` fails the
// next commit with the error given. With `keepsPart` a commit that runs out
// of room keeps what fitted before failing, as an engine may on a full disk.
// For tests, and for a page that can keep nothing.

function memoryBackend({ capacity = Infinity, keepsPart = false } = {}) {
  const sessions = new Map();
  const solves = new Map(); // sid → Map(id → solve)
  let current = {};
  let cases;
  let total = 0;
  const clone = (x) => structuredClone(x);
  const b = {
    capacity,
    commits: 0,
    failNext: null,
    async load() {
      return {
        sessions: [...sessions.values()].map((s) => ({ ...clone(s), solves: [...(solves.get(s.id)?.values() ?? [])].map(clone) })),
        current: { ...current },
        cases: clone(cases),
      };
    },
    async commit(batch) {
      if (b.failNext) {
        const e = b.failNext;
        b.failNext = null;
        throw e;
      }
      const nextSessions = new Map(sessions);
      const next = new Map([...solves].map(([k, v]) => [k, new Map(v)]));
      for (const id of batch.dropSessions) {
        nextSessions.delete(id);
        next.delete(id);
      }
      for (const r of batch.putSessions) nextSessions.set(r.id, clone(r));
      for (const [sid, x] of batch.putSolves) {
        if (!next.has(sid)) next.set(sid, new Map());
        next.get(sid).set(x.id, clone(x));
      }
      for (const [sid, id] of batch.dropSolves) next.get(sid)?.delete(id);
      const n = [...next.values()].reduce((a, m) => a + m.size, 0);
      if (n > b.capacity) {
        const e = new Error('The quota has been exceeded.');
        e.name = 'QuotaExceededError';
        if (!keepsPart) throw e;
        // Sessions first, then solves one by one until the room is gone.
        for (const r of batch.putSessions) sessions.set(r.id, clone(r));
        for (const [sid, x] of batch.putSolves) {
          if (total >= b.capacity) break;
          if (!solves.has(sid)) solves.set(sid, new Map());
          if (!solves.get(sid).has(x.id)) total++;
          solves.get(sid).set(x.id, clone(x));
        }
        throw e;
      }
      sessions.clear();
      for (const [k, v] of nextSessions) sessions.set(k, v);
      solves.clear();
      for (const [k, v] of next) solves.set(k, v);
      total = n;
      if (batch.current) current = { ...batch.current };
      if (batch.cases) cases = clone(batch.cases);
      b.commits++;
    },
    async countSolves(sid) {
      return solves.get(sid)?.size ?? 0;
    },
    async readCases() {
      return clone(cases);
    },
    // A record as some other code could have left it, for tests.
    setCases: (x) => (cases = x),
    get total() {
      return total;
    },
  };
  return b;
}

export { memoryBackend };
