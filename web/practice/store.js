// Practice data: sessions of timed solves. The page works on a copy in
// memory, so the timer never waits for storage; every change is handed to a
// backend as one transaction of records (a session, a solve), so adding a
// solve writes one solve, not the whole history. The page's backend is
// IndexedDB (idb-backend.js); tests hand in one on a Map.
//
// A backend has:
//   load() → Promise<{ sessions: [{ id, puzzle, name, created, unreadable, solves }], current }>
//   commit(batch) → Promise, all of the batch or nothing; batch is
//     { putSessions: [record], dropSessions: [id], putSolves: [[sid, solve]], dropSolves: [[sid, solveId]], current }
//   countSolves(sid) → Promise<number>, to read an import back;
//   load() also gives `cases`, the case drills' record, and a batch may
//     carry `cases` (the whole record, replaced); readCases() reads it back.
//
// Until the backend has loaded, the store is "opening": a time finished in
// that moment is held and added to the session that is open once loading is
// done, so no solve is lost to a slow start.

import { parseImport, exportJSON as toJSON, exportCSV as toCSV, cleanSolve, cleanName, validDate, PUZZLES, PENALTIES } from './import-formats.js';
import { readCases, mergeCases, mergeRecognition, caseIdOk, cleanCaseTime, cleanAnswer, cleanOwn, CASES_VERSION, MAX_CASE_TIMES } from './import-formats.js';
import { CASES_KEY, LEGACY_KEY, META_KEY, RECOGNITION_KEY, SESSION_PREFIX, readLocal } from './local-entries.js';

// An undo step that any session shown may undo.
const ANY = 'any';

// What an import changed in the case record, from `before` to `after`: per
// list (times, recognition) and case, the entries it added and the ones the
// cap on a case's list pushed out; the own algorithms it added.
const entryKey = (t) => `${t.at}:${t.ms}`;
function casesAdded(before, after) {
  const out = { times: {}, recognition: {}, own: {} };
  for (const field of ['times', 'recognition'])
    for (const [id, list] of Object.entries(after[field])) {
      const had = before[field][id] ?? [];
      const old = new Set(had.map(entryKey));
      const now = new Set(list.map(entryKey));
      const added = list.filter((t) => !old.has(entryKey(t)));
      const pushedOut = had.filter((t) => !now.has(entryKey(t)));
      if (added.length || pushedOut.length) out[field][id] = { added, pushedOut };
    }
  for (const [id, text] of Object.entries(after.own)) if (!(id in before.own)) out.own[id] = text;
  return Object.values(out).some((m) => Object.keys(m).length) ? out : null;
}

// `cases` without what an import added (casesAdded), keeping what came
// since: times added later stay, those the import pushed out come back
// (within the cap), an own algorithm goes only if it is still the imported one.
function casesWithout(cases, added) {
  const next = { times: { ...cases.times }, own: { ...cases.own }, recognition: { ...cases.recognition } };
  for (const field of ['times', 'recognition'])
    for (const [id, { added: gone, pushedOut }] of Object.entries(added[field])) {
      const drop = new Set(gone.map(entryKey));
      const list = (next[field][id] ?? []).filter((t) => !drop.has(entryKey(t)));
      const have = new Set(list.map(entryKey));
      for (const t of pushedOut) if (!have.has(entryKey(t))) list.push(t);
      list.sort((a, b) => a.at - b.at);
      if (list.length > MAX_CASE_TIMES) list.splice(0, list.length - MAX_CASE_TIMES);
      if (list.length) next[field][id] = list;
      else delete next[field][id];
    }
  for (const [id, text] of Object.entries(added.own)) if (next.own[id] === text) delete next.own[id];
  return next;
}

const randomId = (prefix) => `${prefix}${Date.now().toString(36)}${Math.random().toString(36).slice(2, 10)}`;
const OPENING = '~opening-';

function openStore(backend, { now = () => Date.now(), newId = randomId, local = null } = {}) {
  const sessions = new Map(); // id → { id, puzzle, name, created, unreadable, solves (oldest first), byId }
  const problems = [];
  let current = {};
  let saveError = null;
  const undoStack = [];
  const listeners = new Set();
  let open = false;
  let failed = null;
  let queue = Promise.resolve();
  // Sessions shown while opening, one per puzzle, holding what was timed then.
  const waiting = new Map();
  // The case drills' times, the recognition drill's answers and own
  // algorithms, in one record. A stored record that cannot be read blocks
  // them: it is reported and never overwritten.
  let cases = { times: {}, own: {}, recognition: {} };
  let casesBlocked = false;
  const casesRecord = (c = cases) => ({ v: CASES_VERSION, times: c.times, own: c.own, recognition: c.recognition });
  const copyList = (m) => Object.fromEntries(Object.entries(m).map(([id, l]) => [id, [...l]]));
  const copyCases = (c) => ({ times: copyList(c.times), own: { ...c.own }, recognition: copyList(c.recognition) });

  const notify = (what) => listeners.forEach((f) => f(what));

  // --- Memory and records ---------------------------------------------------------

  // `timing` ({ inspection, hold } in ms) is the timer's setting for the session, kept with it when set.
  const record = (s) => ({ id: s.id, puzzle: s.puzzle, name: s.name, created: s.created, unreadable: s.unreadable, ...(s.timing ? { timing: s.timing } : {}) });
  const fresh = (rec, solves = []) => {
    const s = { ...rec, unreadable: rec.unreadable ?? [], solves: [], byId: new Map() };
    for (const x of solves) insert(s, x);
    return s;
  };

  // Keeps a session's solves oldest first; a new time lands at the end.
  function insert(s, x) {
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

  // Applies primitive operations to memory and returns the batch that
  // stores them and the operations that undo them.
  function apply(ops) {
    const batch = { putSessions: [], dropSessions: [], putSolves: [], dropSolves: [] };
    const inverse = [];
    for (const op of ops) {
      if (op.t === 'session') {
        const had = sessions.get(op.rec.id);
        if (had) {
          inverse.push({ t: 'session', rec: record(had) });
          Object.assign(had, op.rec);
        } else {
          inverse.push({ t: 'drop', id: op.rec.id });
          sessions.set(op.rec.id, fresh(op.rec));
        }
        batch.putSessions.push(record(sessions.get(op.rec.id)));
      } else if (op.t === 'drop') {
        const had = sessions.get(op.id);
        if (!had) continue;
        inverse.push([{ t: 'session', rec: record(had) }, ...had.solves.map((x) => ({ t: 'solve', s: op.id, x }))]);
        sessions.delete(op.id);
        batch.dropSessions.push(op.id);
      } else if (op.t === 'solve') {
        const s = sessions.get(op.s);
        const had = s.byId.get(op.x.id);
        inverse.push(had ? { t: 'solve', s: op.s, x: had } : { t: 'unsolve', s: op.s, id: op.x.id });
        insert(s, op.x);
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

  // Hands a batch to the backend after the ones before it. A failure is
  // kept in saveError and told to every listener, with what it was about.
  function commit(batch, label) {
    const p = queue.then(() => backend.commit(batch));
    queue = p.catch((e) => {
      saveError = `Could not save (${label}): ${e && e.message ? e.message : e}`;
      notify({ saveError });
    });
    return p;
  }

  function change(label, ops, opts = {}) {
    const { batch, inverse } = apply(ops);
    if (opts.current) batch.current = { ...current };
    undoStack.push({ label, inverse, sessions: [opts.session] });
    if (undoStack.length > 100) undoStack.shift();
    return commit(batch, label);
  }

  // --- Opening --------------------------------------------------------------------

  const ready = (async () => {
    let data;
    try {
      data = await backend.load();
    } catch (e) {
      failed = `Your stored times could not be opened (${e && e.message ? e.message : e}); nothing was changed.`;
      notify({ failed });
      return;
    }
    for (const s of data.sessions) sessions.set(s.id, fresh(s, s.solves));
    current = { ...(data.current ?? {}) };
    if (data.cases != null) {
      const c = readCases(data.cases);
      if (c) cases = c;
      else {
        casesBlocked = true;
        const v = data.cases && data.cases.v;
        problems.push({ key: CASES_KEY, reason: v > CASES_VERSION ? `case drill times written by a later version (format ${v})` : 'case drill times not readable' });
      }
    }
    // `local` may be decided only once the backend is known (a page that
    // cannot keep anything must not move its earlier times into nothing).
    const src = typeof local === 'function' ? local() : local;
    if (src) {
      try {
        await migrate(src);
      } catch (e) {
        problems.push({ key: META_KEY, reason: `earlier times could not be read (${e && e.message ? e.message : e}); they stay where they were` });
      }
    }
    open = true;
    // What was timed while opening goes into the session now open.
    for (const [N, w] of waiting) {
      if (!w.solves.length) continue;
      const s = currentSession(N);
      await change('new time', w.solves.map((x) => ({ t: 'solve', s: s.id, x })), { session: s.id }).catch(() => {});
    }
    waiting.clear();
    notify({ ready: true });
  })();

  // The page's earlier storage (one localStorage entry per session, and the
  // first release's list before that) moves here. Its entries go only once
  // every solve they hold has been written here and read back; a damaged
  // entry stays where it is and is reported, every time.
  async function migrate(local) {
    const old = readLocal(local, now);
    problems.push(...old.problems);
    if (!old.keys.length) return;
    const ops = [];
    for (const s of old.sessions) {
      const here = sessions.get(s.id);
      if (here && here.puzzle !== s.puzzle) {
        problems.push({ key: SESSION_PREFIX + s.id, reason: 'a session of that id is already here for another puzzle' });
        old.keys.splice(old.keys.indexOf(SESSION_PREFIX + s.id), 1);
        continue;
      }
      if (!here) ops.push({ t: 'session', rec: { id: s.id, puzzle: s.puzzle, name: s.name, created: s.created, unreadable: s.unreadable } });
      for (const x of s.solves) if (!here || !here.byId.has(x.id)) ops.push({ t: 'solve', s: s.id, x });
    }
    for (const [N, id] of Object.entries(old.current)) if (!current[N]) current[N] = id;
    const { batch, inverse } = apply(ops);
    batch.current = { ...current };
    const casesBefore = cases;
    // The case drill times and the recognition answers join the store's
    // case record in the same transaction as the sessions.
    const oldCases = [[old.cases, CASES_KEY, 'case drill times', (c) => mergeCases(c, old.cases)], [old.recognition, RECOGNITION_KEY, 'recognition times', (c) => mergeRecognition(c, old)]];
    for (const [have, key, what, merge] of oldCases) {
      if (!have) continue;
      if (casesBlocked) {
        problems.push({ key, reason: `${what} not moved: the stored case record cannot be read; they stay where they were` });
        old.keys.splice(old.keys.indexOf(key), 1);
        continue;
      }
      if (cases === casesBefore) cases = copyCases(cases);
      merge(cases);
      batch.cases = casesRecord();
    }
    try {
      await backend.commit(batch);
      for (const s of old.sessions) {
        const n = await backend.countSolves(s.id);
        if (n < s.solves.length) throw new Error(`session "${s.name}" reads back ${n} of ${s.solves.length} times`);
      }
      if (batch.cases && JSON.stringify(await backend.readCases()) !== JSON.stringify(batch.cases)) throw new Error('the case drill and recognition times do not read back');
    } catch (e) {
      apply(inverse);
      cases = casesBefore;
      problems.push({ key: META_KEY, reason: `earlier times could not be moved (${e && e.message ? e.message : e}); they stay where they were` });
      return;
    }
    for (const k of old.keys) {
      try {
        local.removeItem(k);
      } catch {
        // Left behind, it is read again next time and adds nothing.
      }
    }
  }

  // --- Reading --------------------------------------------------------------------

  function list(puzzle) {
    if (!open) return [...waiting.values()].filter((s) => puzzle == null || s.puzzle === puzzle);
    return [...sessions.values()].filter((s) => puzzle == null || s.puzzle === puzzle).sort((a, b) => a.created - b.created || (a.id < b.id ? -1 : 1));
  }

  function freeId() {
    for (;;) {
      const id = newId('s');
      if (!sessions.has(id)) return id;
    }
  }

  // The open session of a puzzle; one is made when there is none.
  function currentSession(puzzle) {
    if (!open) {
      if (!waiting.has(puzzle)) waiting.set(puzzle, fresh({ id: OPENING + puzzle, puzzle, name: 'Opening your times…', created: now() }));
      return waiting.get(puzzle);
    }
    const s = sessions.get(current[puzzle]);
    if (s && s.puzzle === puzzle) return s;
    const mine = list(puzzle);
    if (mine.length) {
      setCurrent(puzzle, mine[mine.length - 1].id);
      return mine[mine.length - 1];
    }
    const id = freeId();
    current[puzzle] = id;
    const { batch } = apply([{ t: 'session', rec: { id, puzzle, name: 'Session 1', created: now() } }]);
    batch.current = { ...current };
    commit(batch, 'new session').catch(() => {});
    return sessions.get(id);
  }

  function setCurrent(puzzle, id) {
    if (!open || current[puzzle] === id) return;
    current[puzzle] = id;
    commit({ putSessions: [], dropSessions: [], putSolves: [], dropSolves: [], current: { ...current } }, 'open session').catch(() => {});
  }

  function need(id) {
    if (!open) throw new Error(failed ?? 'Your times are still being opened; try again in a moment.');
    const s = sessions.get(id);
    if (!s) throw new Error('no such session');
    return s;
  }

  // --- Changes, each undoable -------------------------------------------------------

  function createSession(puzzle, name) {
    if (!open) need('');
    const id = freeId();
    current[puzzle] = id;
    change('new session', [{ t: 'session', rec: { id, puzzle, name: cleanName(name, `Session ${list(puzzle).length + 1}`), created: now() } }], { current: true, session: id }).catch(() => {});
    return sessions.get(id);
  }

  function renameSession(id, name) {
    const s = need(id);
    return change(`rename "${s.name}"`, [{ t: 'session', rec: { ...record(s), name: cleanName(name, s.name) } }], { session: id });
  }

  // A setting, not a change to the times: kept at once, not on the undo list.
  function setTiming(id, timing) {
    const s = need(id);
    const { batch } = apply([{ t: 'session', rec: { ...record(s), timing: { inspection: timing.inspection, hold: timing.hold } } }]);
    return commit(batch, 'timer settings');
  }

  function deleteSession(id) {
    const s = need(id);
    return change(`delete session "${s.name}"`, [{ t: 'drop', id }], { session: id });
  }

  function addSolve(id, { ms, penalty = '', scramble = '', comment = '', at = now() }) {
    const solve = cleanSolve({ id: newId('t'), ms: Math.round(ms), penalty, scramble, at, comment });
    if (!solve) throw new Error('not a time');
    if (!open && id.startsWith(OPENING)) {
      insert(waiting.get(Number(id.slice(OPENING.length))), solve);
      return solve;
    }
    const s = need(id);
    const saved = change('new time', [{ t: 'solve', s: s.id, x: solve }], { session: id });
    saved.catch(() => {});
    // The promise rides on a copy: the kept solve stays plain data.
    return { ...solve, saved };
  }

  function editSolve(id, solveId, fields, label) {
    const s = need(id);
    const x = s.byId.get(solveId);
    if (!x) return Promise.resolve();
    const next = cleanSolve({ ...x, ...fields });
    if (!next) throw new Error('not a valid change');
    return change(label, [{ t: 'solve', s: id, x: next }], { session: id });
  }

  const setPenalty = (id, solveId, penalty) =>
    PENALTIES.includes(penalty) ? editSolve(id, solveId, { penalty }, penalty ? `${penalty}` : 'no penalty') : Promise.resolve();
  const setComment = (id, solveId, comment) => editSolve(id, solveId, { comment: String(comment).slice(0, 2000) }, 'comment');

  function deleteSolve(id, solveId) {
    const s = need(id);
    if (!s.byId.has(solveId)) return Promise.resolve();
    return change('delete time', [{ t: 'unsolve', s: id, id: solveId }], { session: id });
  }

  // Undoes the last change made in the given session (or any, without
  // one); changes in other sessions stay. Returns what it undid.
  const concerns = (step, sessionId) => sessionId == null || step.sessions === ANY || step.sessions.includes(sessionId);
  function undo(sessionId) {
    let i = undoStack.length - 1;
    while (i >= 0 && !concerns(undoStack[i], sessionId)) i--;
    if (i < 0) return null;
    const [step] = undoStack.splice(i, 1);
    const { batch } = apply(step.inverse);
    if (step.cases && !casesBlocked) {
      cases = casesWithout(cases, step.cases);
      batch.cases = casesRecord();
    }
    commit(batch, `undo ${step.label}`).catch(() => {});
    return step.label;
  }

  function undoLabel(sessionId) {
    for (let i = undoStack.length - 1; i >= 0; i--) if (concerns(undoStack[i], sessionId)) return undoStack[i].label;
    return null;
  }

  // The last change can also be undone from this session: a deleted
  // session's from the one shown in its place.
  function undoAlsoFrom(sessionId) {
    const step = undoStack[undoStack.length - 1];
    if (step && step.sessions !== ANY && !step.sessions.includes(sessionId)) step.sessions.push(sessionId);
  }

  // --- Case drills ----------------------------------------------------------------

  // Each returns false when the change is refused (a case id that is not
  // one, an unreadable stored record, the store still opening), else the
  // promise of its save; a failed save is also told to every listener.
  function changeCases(label, edit) {
    if (!open || casesBlocked) return false;
    if (edit() === false) return false;
    const p = commit({ putSessions: [], dropSessions: [], putSolves: [], dropSolves: [], cases: casesRecord() }, label);
    p.catch(() => {});
    return p;
  }

  const addCaseTime = (id, ms) =>
    changeCases('case time', () => {
      const t = cleanCaseTime({ ms: Math.round(ms), at: now() });
      if (!caseIdOk(id) || !t) return false;
      const list = (cases.times[id] ??= []);
      list.push(t);
      if (list.length > MAX_CASE_TIMES) list.splice(0, list.length - MAX_CASE_TIMES);
    });

  // An answer of the recognition drill (right or not), kept per case.
  const addRecognition = (id, ms, right) =>
    changeCases('recognition time', () => {
      const a = cleanAnswer({ ms: Math.round(ms), at: now(), right: !!right });
      if (!caseIdOk(id) || !a) return false;
      const list = (cases.recognition[id] ??= []);
      list.push(a);
      if (list.length > MAX_CASE_TIMES) list.splice(0, list.length - MAX_CASE_TIMES);
    });

  // The caller checks that the algorithm solves its case; null removes it.
  const setOwnAlgorithm = (id, text) =>
    changeCases('own algorithm', () => {
      if (!caseIdOk(id)) return false;
      if (text == null) delete cases.own[id];
      else if (cleanOwn(text)) cases.own[id] = cleanOwn(text);
      else return false;
    });

  // --- Export and import ----------------------------------------------------------

  const ordered = (ids) => (ids ?? list().map((s) => s.id)).map(need);
  const exportJSON = (ids) => toJSON(ordered(ids), now(), ids ? null : cases);
  const exportCSV = (ids) => toCSV(ordered(ids));

  // Adds what a file holds: a session already here gains only the solves it
  // does not have, so a second import of a file adds nothing. Resolves once
  // the new times are stored and read back; when storage refuses them,
  // nothing of the file is kept, what was there before is unchanged, and it
  // rejects saying so.
  async function importText(text) {
    if (!open) need('');
    const parsed = parseImport(text, { now: now() });
    const skipped = [...parsed.skipped];
    const ops = [];
    const touched = new Map();
    let solves = 0;
    for (const inc of parsed.sessions) {
      const here = sessions.get(inc.id);
      if (here && here.puzzle !== inc.puzzle) {
        skipped.push({ why: `session "${inc.name}" is here already for another puzzle`, count: inc.solves.length });
        continue;
      }
      const known = here ? here.byId : new Map();
      const fresh = inc.solves.filter((x) => !known.has(x.id));
      if (!here) ops.push({ t: 'session', rec: { id: inc.id, puzzle: inc.puzzle, name: inc.name, created: inc.created } });
      for (const x of fresh) ops.push({ t: 'solve', s: inc.id, x });
      if (!here || fresh.length) touched.set(inc.id, (here ? here.solves.length : 0) + fresh.length);
      solves += fresh.length;
    }
    const newSessions = ops.filter((o) => o.t === 'session').length;
    // Case drill times merge the same way, in the same transaction.
    // The recognition answers too.
    let caseTimes = 0;
    let recognition = 0;
    let nextCases = null;
    const count = (m) => Object.values(m).reduce((a, l) => a + l.length, 0);
    if (parsed.cases && casesBlocked) {
      skipped.push({ why: 'case drill times, as the stored ones cannot be read', count: count(parsed.cases.times) });
      if (count(parsed.cases.recognition)) skipped.push({ why: 'recognition times, as the stored case record cannot be read', count: count(parsed.cases.recognition) });
    } else if (parsed.cases) {
      nextCases = copyCases(cases);
      caseTimes = mergeCases(nextCases, parsed.cases);
      recognition = mergeRecognition(nextCases, parsed.cases);
      if (!caseTimes && !recognition && JSON.stringify(nextCases.own) === JSON.stringify(cases.own)) nextCases = null;
    }
    const withCases = parsed.cases ? { caseTimes, recognition } : {};
    if (!ops.length && !nextCases) return { kind: parsed.kind, sessions: 0, solves: 0, into: 0, skipped, ...withCases };
    const { batch, inverse } = apply(ops);
    if (nextCases) batch.cases = casesRecord(nextCases);
    try {
      await queue;
      await backend.commit(batch);
      for (const [id, want] of touched) {
        const n = await backend.countSolves(id);
        if (n !== want) throw new Error(`the stored session reads back ${n} of ${want} times`);
      }
      if (batch.cases && JSON.stringify(await backend.readCases()) !== JSON.stringify(batch.cases)) throw new Error('the case drill and recognition times do not read back');
    } catch (e) {
      apply(inverse);
      const why = e && (e.name === 'QuotaExceededError' || /quota|full|space/i.test(e.message)) ? 'there is not enough room to keep them' : e && e.message ? e.message : String(e);
      throw new Error(`Nothing imported: ${why}. What was stored before is unchanged.`);
    }
    const added = nextCases ? casesAdded(cases, nextCases) : null;
    if (nextCases) cases = nextCases;
    // Undone as a whole from any session it added to, or from any session
    // when it added case data alone: its sessions and solves, and the case
    // drill times, recognition answers and own algorithms it brought.
    if (ops.length || added) undoStack.push({ label: 'import', inverse, sessions: touched.size ? [...touched.keys()] : ANY, cases: added });
    return { kind: parsed.kind, sessions: newSessions, solves, into: touched.size, skipped, ...withCases };
  }

  return {
    ready,
    get open() {
      return open;
    },
    get failed() {
      return failed;
    },
    onChange: (f) => (listeners.add(f), () => listeners.delete(f)),
    flush: () => queue,
    list,
    get: (id) => (open ? sessions.get(id) : [...waiting.values()].find((s) => s.id === id)) ?? null,
    currentSession,
    setCurrent,
    createSession,
    renameSession,
    setTiming,
    deleteSession,
    addSolve,
    setPenalty,
    setComment,
    deleteSolve,
    undo,
    undoLabel,
    undoAlsoFrom,
    get problems() {
      return [...problems];
    },
    get saveError() {
      return saveError;
    },
    clearSaveError: () => {
      saveError = null;
    },
    exportJSON,
    exportCSV,
    importText,
    caseTimes: () => cases.times,
    ownAlgorithms: () => ({ ...cases.own }),
    addCaseTime,
    setOwnAlgorithm,
    recognitionTimes: () => cases.recognition,
    addRecognition,
  };
}

// A backend on a Map, as IndexedDB behaves: a commit is all or nothing;
// `capacity` (in solves) makes it run out of room. For tests and for a
// page that can keep nothing.
function memoryBackend({ capacity = Infinity } = {}) {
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

export { openStore, memoryBackend, validDate, PUZZLES, CASES_KEY, LEGACY_KEY, META_KEY, SESSION_PREFIX };
