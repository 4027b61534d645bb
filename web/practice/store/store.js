// Practice data: sessions of timed solves. The page works on a copy in
// memory, so the timer never waits for storage; every change is handed to a
// backend as one transaction of records (a session, a solve), so adding a
// solve writes one solve, not the whole history. The page's backend is
// IndexedDB (idb-backend.js); tests hand in one on a Map (memory-backend.js).
//
// A backend has:
//   load() → Promise<{ sessions: [{ id, puzzle, name, created, unreadable, solves }], current, cases }>
//   commit(batch) → Promise, all of the batch or nothing; batch is
//     { putSessions: [record], dropSessions: [id], putSolves: [[sid, solve]], dropSolves: [[sid, solveId]], current, cases }
//     where `cases` (the case drills' record) is replaced whole;
//   countSolves(sid) → Promise<number> and readCases(), to read an import back.
//
// Until the backend has loaded, the store is "opening": a time finished in
// that moment is held and added to the session that is open once loading is
// done, so no solve is lost to a slow start.

import { parseImport, exportJSON as toJSON, exportCSV as toCSV } from '../import-formats.js';
import { MAX_MS, PENALTIES, cleanSolve, cleanName, cleanComment, movesText } from './schema.js';
import { addEntry, caseIdOk, caseRecord, casesAdded, casesWithout, cleanAnswer, cleanCaseTime, cleanOwn, emptyCases, readCases, CASES_VERSION } from './case-record.js';
import { applyOps, emptyBatch, insertSolve, makeSession, sessionRecord, sessionsOf } from './sessions.js';
import { undoLog, ANY } from './undo-log.js';
import { migrateLocal } from './migrate.js';
import { memoryBackend } from './memory-backend.js';
import { planImport } from './import-plan.js';
import { CASES_KEY, META_KEY } from './local-entries.js';
import { errorText } from '../../error-text.js';

const randomId = (prefix) => `${prefix}${Date.now().toString(36)}${Math.random().toString(36).slice(2, 10)}`;
const OPENING = '~opening-';
const why = errorText;

// `unkept()` says why nothing is kept (the backend holds in memory only), or
// null. A backend that cannot load (a damaged store) is left alone: the
// store opens on memory instead, and says so.
function openStore(backend, { now = () => Date.now(), newId = randomId, local = null, unkept = () => null } = {}) {
  const sessions = new Map();
  const problems = [];
  let current = {};
  let saveError = null;
  const undo = undoLog();
  const listeners = new Set();
  let open = false;
  let failed = null;
  let queue = Promise.resolve();
  // Sessions shown while opening, one per puzzle, holding what was timed then.
  const waiting = new Map();
  // A stored case record that cannot be read blocks the case drills: it is
  // reported and never overwritten.
  let cases = emptyCases();
  let casesBlocked = false;

  const notify = (what) => listeners.forEach((f) => f(what));

  // Hands a batch to the backend after the ones before it. A failure is
  // kept in saveError and told to every listener, with what it was about.
  function commit(batch, label) {
    const p = queue.then(() => backend.commit(batch));
    queue = p.catch((e) => {
      saveError = `Could not save (${label}): ${why(e)}`;
      notify({ saveError });
    });
    return p;
  }

  function change(label, ops, opts = {}) {
    const { batch, inverse } = applyOps(sessions, ops);
    if (opts.current) batch.current = { ...current };
    undo.push({ label, inverse, sessions: [opts.session] });
    return commit(batch, label);
  }

  // --- Opening --------------------------------------------------------------------

  const ready = (async () => {
    let data;
    try {
      data = await backend.load();
    } catch (e) {
      // The stored times stay as they are, untouched; this visit's times
      // live in memory, and the page says they are not kept.
      failed = `Your stored times could not be opened (${why(e)}) and are left as they are; new times cannot be kept until the store is repaired. Export JSON saves this visit's times to a file.`;
      backend = memoryBackend();
      data = { sessions: [], current: {} };
      local = null;
      notify({ failed });
    }
    for (const s of data.sessions) sessions.set(s.id, makeSession(s, s.solves));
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
        const moved = await migrateLocal(src, { sessions, current, cases, casesBlocked, backend, now });
        cases = moved.cases;
        problems.push(...moved.problems);
      } catch (e) {
        problems.push({ key: META_KEY, reason: `earlier times could not be read (${why(e)}); they stay where they were` });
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

  // --- Reading --------------------------------------------------------------------

  function list(puzzle) {
    if (!open) return [...waiting.values()].filter((s) => puzzle == null || s.puzzle === puzzle);
    return sessionsOf(sessions, puzzle);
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
      if (!waiting.has(puzzle)) waiting.set(puzzle, makeSession({ id: OPENING + puzzle, puzzle, name: 'Opening your times…', created: now() }));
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
    const { batch } = applyOps(sessions, [{ t: 'session', rec: { id, puzzle, name: 'Session 1', created: now() } }]);
    batch.current = { ...current };
    commit(batch, 'new session').catch(() => {});
    return sessions.get(id);
  }

  function setCurrent(puzzle, id) {
    if (!open || current[puzzle] === id) return;
    current[puzzle] = id;
    commit({ ...emptyBatch(), current: { ...current } }, 'open session').catch(() => {});
  }

  function need(id) {
    if (!open) throw new Error(failed ?? 'Your times are still being opened; try again in a moment.');
    const s = sessions.get(id);
    if (!s) throw new Error('no such session');
    return s;
  }

  // --- Changes, each undoable -------------------------------------------------------
  //
  // A change's label reads after "Undo" on the button and after "Undid" in
  // the message ("Undid deletion of a time"), so it names the change, not a command.

  function createSession(puzzle, name) {
    if (!open) need('');
    const id = freeId();
    current[puzzle] = id;
    change('new session', [{ t: 'session', rec: { id, puzzle, name: cleanName(name, `Session ${list(puzzle).length + 1}`), created: now() } }], { current: true, session: id }).catch(() => {});
    return sessions.get(id);
  }

  function renameSession(id, name) {
    const s = need(id);
    return change(`renaming of "${s.name}"`, [{ t: 'session', rec: { ...sessionRecord(s), name: cleanName(name, s.name) } }], { session: id });
  }

  // The timer's settings for a session: not a change to the times, so kept at once and not put on the undo list.
  function setTiming(id, timing) {
    const s = need(id);
    // The phases and the target time (ms, or null for none) ride with them; a change that names neither keeps them.
    const phases = 'phases' in timing ? timing.phases : s.timing?.phases;
    const target = 'target' in timing ? timing.target : s.timing?.target;
    // So does a competition session's round ({ format, cutoffMs?, limitMs? }).
    const round = 'round' in timing ? timing.round : s.timing?.round;
    const time = (ms) => Number.isInteger(ms) && ms > 0 && ms <= MAX_MS;
    const kept = {
      inspection: timing.inspection,
      hold: timing.hold,
      ...(Number.isInteger(phases) && phases > 1 ? { phases } : {}),
      ...(time(target) ? { target } : {}),
      ...(round && (round.format === 'ao5' || round.format === 'mo3')
        ? { round: { format: round.format, ...(time(round.cutoffMs) ? { cutoffMs: round.cutoffMs } : {}), ...(time(round.limitMs) ? { limitMs: round.limitMs } : {}) } }
        : {}),
    };
    const { batch } = applyOps(sessions, [{ t: 'session', rec: { ...sessionRecord(s), timing: kept } }]);
    return commit(batch, 'timer settings');
  }

  function deleteSession(id) {
    const s = need(id);
    return change(`deletion of session "${s.name}"`, [{ t: 'drop', id }], { session: id });
  }

  // `moves` (the kept text or [{ move, t }]), `phases` and `inspection` are
  // optional; what of them cannot be kept is left off, the time is kept.
  function addSolve(id, { ms, penalty = '', scramble = '', comment = '', at = now(), moves = null, phases = null, inspection = null }) {
    const text = Array.isArray(moves) ? movesText(moves) : moves;
    const solve = cleanSolve({ id: newId('t'), ms: Math.round(ms), penalty, scramble, at, comment, moves: text, phases, inspection });
    if (!solve) throw new Error('not a time');
    if (!open && id.startsWith(OPENING)) {
      insertSolve(waiting.get(Number(id.slice(OPENING.length))), solve);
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
  const setComment = (id, solveId, comment) => editSolve(id, solveId, { comment: cleanComment(comment) }, 'comment');

  function deleteSolve(id, solveId) {
    const s = need(id);
    if (!s.byId.has(solveId)) return Promise.resolve();
    return change('deletion of a time', [{ t: 'unsolve', s: id, id: solveId }], { session: id });
  }

  // Undoes the last change made in the given session (or any, without
  // one); changes in other sessions stay. Returns what it undid.
  function undoLast(sessionId) {
    const step = undo.take(sessionId);
    if (!step) return null;
    const { batch } = applyOps(sessions, step.inverse);
    if (step.current) {
      current = { ...step.current };
      batch.current = { ...current };
    }
    if (step.cases && !casesBlocked) {
      cases = casesWithout(cases, step.cases);
      batch.cases = caseRecord(cases);
    }
    commit(batch, `undo ${step.label}`).catch(() => {});
    return step.label;
  }

  // --- Case drills ----------------------------------------------------------------

  // Each returns false when the change is refused (a case id that is not
  // one, an unreadable stored record, the store still opening), else the
  // promise of its save; a failed save is also told to every listener.
  function changeCases(label, edit) {
    if (!open || casesBlocked) return false;
    if (edit() === false) return false;
    const p = commit({ ...emptyBatch(), cases: caseRecord(cases) }, label);
    p.catch(() => {});
    return p;
  }

  const addCaseTime = (id, ms) =>
    changeCases('case time', () => {
      const t = cleanCaseTime({ ms: Math.round(ms), at: now() });
      if (!caseIdOk(id) || !t) return false;
      addEntry(cases.times, id, t);
    });

  // An answer of the recognition drill (right or not), kept per case.
  const addRecognition = (id, ms, right) =>
    changeCases('recognition time', () => {
      const a = cleanAnswer({ ms: Math.round(ms), at: now(), right: !!right });
      if (!caseIdOk(id) || !a) return false;
      addEntry(cases.recognition, id, a);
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
  // The sessions as they are, for the writers of other timers' layouts.
  const exportSessions = (ids) => ordered(ids).map((s) => ({ ...s, solves: [...s.solves] }));

  // Takes out of storage whatever of an import's operations it holds, read
  // from the backend afresh; puts back the sessions that gave way and the
  // case record and open sessions as they were (`was`). Returns null once
  // storage holds nothing of the import, else { why, solves } for what stays.
  async function takeBack(ops, was) {
    const data = await backend.load();
    const held = new Map(data.sessions.map((s) => [s.id, s]));
    const added = new Set(ops.filter((o) => o.t === 'session').map((o) => o.rec.id));
    const back = emptyBatch();
    let solves = 0;
    for (const id of added) if (held.has(id)) {
      back.dropSessions.push(id);
      solves += held.get(id).solves.length;
    }
    const ids = new Map();
    for (const o of ops) if (o.t === 'solve' && !added.has(o.s)) (ids.get(o.s) ?? ids.set(o.s, new Set()).get(o.s)).add(o.x.id);
    for (const [sid, mine] of ids)
      for (const x of held.get(sid)?.solves ?? [])
        if (mine.has(x.id)) {
          back.dropSolves.push([sid, x.id]);
          solves++;
        }
    for (const o of ops) if (o.t === 'drop' && !held.has(o.id)) back.putSessions.push(sessionRecord(sessions.get(o.id)));
    const storedCases = data.cases == null ? caseRecord(emptyCases()) : data.cases;
    if (was.cases && JSON.stringify(storedCases) !== JSON.stringify(was.cases)) back.cases = was.cases;
    if (was.current && JSON.stringify(data.current) !== JSON.stringify(was.current)) back.current = was.current;
    if (!back.dropSessions.length && !back.dropSolves.length && !back.putSessions.length && !back.cases && !back.current) return null;
    try {
      await backend.commit(back);
    } catch (e) {
      return { why: why(e), solves };
    }
    return null;
  }

  // Adds what a file holds (import-plan.js). Resolves once the new times are
  // stored and read back; when storage refuses them or reads back something
  // else, nothing of the file is kept, what was there before is unchanged,
  // and it rejects saying so. It waits its turn with every other change and
  // holds the ones after it (a time typed meanwhile) until it is read back,
  // so the count read back is the import's own.
  async function importText(text) {
    if (!open) need('');
    const parsed = parseImport(text, { now: now() });
    const { ops, touched, open: show, nextCases, result } = planImport(parsed, { sessions, cases, casesBlocked });
    if (!ops.length && !nextCases) return result;
    const { batch, inverse } = applyOps(sessions, ops);
    if (nextCases) batch.cases = caseRecord(nextCases);
    const currentBefore = { ...current };
    if (Object.keys(show).length) batch.current = { ...current, ...show };
    const casesBefore = cases;
    const run = queue.then(async () => {
      try {
        // Counted in storage before and after: the import's own solves, whatever memory holds.
        const want = new Map();
        for (const [id, adds] of touched) want.set(id, (await backend.countSolves(id)) + adds);
        await backend.commit(batch);
        for (const [id, n] of want) {
          const got = await backend.countSolves(id);
          if (got !== n) throw new Error(`the stored session reads back ${got} of ${n} times`);
        }
        if (batch.cases && JSON.stringify(await backend.readCases()) !== JSON.stringify(batch.cases)) throw new Error('the case drill and recognition times do not read back');
      } catch (thrown) {
        const e = thrown instanceof Error ? thrown : new Error(String(thrown));
        applyOps(sessions, inverse);
        // Storage may have kept part of a change it refused (an engine on a
        // full disk), or kept it other than sent: what it holds is read
        // afresh and whatever of the import is there is taken out again,
        // before anything else is written.
        try {
          e.leftOver = await takeBack(ops, { cases: batch.cases && caseRecord(casesBefore), current: batch.current && currentBefore });
        } catch (e2) {
          e.leftOver = { why: why(e2) };
        }
        throw e;
      }
    });
    queue = run.catch(() => {});
    try {
      await run;
    } catch (e) {
      const said = e && (e.name === 'QuotaExceededError' || /quota|full|space/i.test(e.message)) ? 'there is not enough room to keep them' : why(e);
      const left = e.leftOver;
      if (left) throw new Error(`The import could not be finished (${said}), and what storage kept of it could not be taken out again (${left.why}): ${left.solves ?? 'some'} of its times are stored and show after a restart.`);
      throw new Error(`Nothing imported: ${said}. What was stored before is unchanged.`);
    }
    const added = nextCases ? casesAdded(cases, nextCases) : null;
    if (nextCases) cases = nextCases;
    if (batch.current) current = batch.current;
    // An import is the newest change wherever it landed: undone as a whole
    // from any session, its sessions and solves, the sessions that gave way
    // to them, the case drill times, recognition answers and own algorithms
    // it brought, and which sessions were open.
    if (ops.length || added) undo.push({ label: 'import', inverse, sessions: ANY, cases: added, current: batch.current ? currentBefore : null });
    return result;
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
    undo: undoLast,
    undoLabel: (sessionId) => undo.peek(sessionId)?.label ?? null,
    // The last change can also be undone from this session: a deleted
    // session's from the one shown in its place.
    undoAlsoFrom: (sessionId) => undo.alsoFrom(sessionId),
    unkept: () => failed ?? unkept(),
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
    exportSessions,
    importText,
    caseTimes: () => cases.times,
    ownAlgorithms: () => ({ ...cases.own }),
    addCaseTime,
    setOwnAlgorithm,
    recognitionTimes: () => cases.recognition,
    addRecognition,
  };
}

export { openStore };
