// The sessions in memory, and every change to them as primitive operations:
//   { t: 'session', rec }  puts a session record (new or renamed)
//   { t: 'drop', id }      removes a session with its solves
//   { t: 'solve', s, x }   puts a solve (new or changed) into session s
//   { t: 'unsolve', s, id } removes a solve
// Applying operations gives the batch a backend stores and the operations
// that take them back, so memory, storage and undo never disagree on what
// one change was.

// A session: { id, puzzle, name, created, unreadable, timing?, solves (oldest first), byId }.
// `timing` ({ inspection, hold, target? } in ms) is the timer's setting for the session and its target time, kept with it when set.
const sessionRecord = (s) => ({ id: s.id, puzzle: s.puzzle, name: s.name, created: s.created, unreadable: s.unreadable, ...(s.timing ? { timing: s.timing } : {}) });

function makeSession(rec, solves = []) {
  const s = { ...rec, unreadable: rec.unreadable ?? [], solves: [], byId: new Map() };
  for (const x of solves) insertSolve(s, x);
  return s;
}

// Keeps a session's solves oldest first; a new time lands at the end.
function insertSolve(s, x) {
  const old = s.byId.get(x.id);
  if (old) s.solves.splice(s.solves.lastIndexOf(old), 1); // a change is most often to a recent solve
  let i = s.solves.length;
  if (i && s.solves[i - 1].at > x.at) {
    let lo = 0;
    let hi = i;
    while (lo < hi) {
      const mid = (lo + hi) >> 1;
      if (s.solves[mid].at <= x.at) lo = mid + 1;
      else hi = mid;
    }
    i = lo;
  }
  s.solves.splice(i, 0, x);
  s.byId.set(x.id, x);
}

const emptyBatch = () => ({ putSessions: [], dropSessions: [], putSolves: [], dropSolves: [] });

// Applies `ops` to `sessions` (id → session) and returns { batch, inverse }.
function applyOps(sessions, ops) {
  const batch = emptyBatch();
  const inverse = [];
  for (const op of ops) {
    if (op.t === 'session') {
      const had = sessions.get(op.rec.id);
      if (had) {
        inverse.push({ t: 'session', rec: sessionRecord(had) });
        Object.assign(had, op.rec);
      } else {
        inverse.push({ t: 'drop', id: op.rec.id });
        sessions.set(op.rec.id, makeSession(op.rec));
      }
      batch.putSessions.push(sessionRecord(sessions.get(op.rec.id)));
    } else if (op.t === 'drop') {
      const had = sessions.get(op.id);
      if (!had) continue;
      inverse.push([{ t: 'session', rec: sessionRecord(had) }, ...had.solves.map((x) => ({ t: 'solve', s: op.id, x }))]);
      sessions.delete(op.id);
      batch.dropSessions.push(op.id);
    } else if (op.t === 'solve') {
      const s = sessions.get(op.s);
      const had = s.byId.get(op.x.id);
      inverse.push(had ? { t: 'solve', s: op.s, x: had } : { t: 'unsolve', s: op.s, id: op.x.id });
      insertSolve(s, op.x);
      batch.putSolves.push([op.s, op.x]);
    } else if (op.t === 'unsolve') {
      const s = sessions.get(op.s);
      const had = s && s.byId.get(op.id);
      if (!had) continue;
      inverse.push({ t: 'solve', s: op.s, x: had });
      s.solves.splice(s.solves.lastIndexOf(had), 1);
      s.byId.delete(op.id);
      batch.dropSolves.push([op.s, op.id]);
    }
  }
  // Undone last first; a dropped session comes back before its solves.
  return { batch, inverse: inverse.reverse().flat() };
}

// The sessions of a puzzle (or all), oldest first.
const sessionsOf = (sessions, puzzle) =>
  [...sessions.values()].filter((s) => puzzle == null || s.puzzle === puzzle).sort((a, b) => a.created - b.created || (a.id < b.id ? -1 : 1));

export { sessionRecord, makeSession, insertSolve, emptyBatch, applyOps, sessionsOf };
