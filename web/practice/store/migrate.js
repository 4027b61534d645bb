// The page's earlier storage (one localStorage entry per session, and the
// first release's list before that) moves into the store. Its entries go
// only once every solve they hold has been written and read back; a damaged
// entry stays where it is and is reported, every time.

import { applyOps } from './sessions.js';
import { caseRecord, copyCases, mergeCases, mergeRecognition } from './case-record.js';
import { CASES_KEY, META_KEY, RECOGNITION_KEY, SESSION_PREFIX, readLocal } from './local-entries.js';
import { errorText } from '../../error-text.js';

const why = errorText;

// `here` is the store as loaded: { sessions (id → session, changed in
// place), current (puzzle → id, changed in place), cases, casesBlocked,
// backend, now }. Returns { cases, problems }: the case record now held
// and what could not be moved.
async function migrateLocal(local, here) {
  const { sessions, current, casesBlocked, backend, now } = here;
  let cases = here.cases;
  const old = readLocal(local, now);
  const problems = [...old.problems];
  if (!old.keys.length) return { cases, problems };
  const ops = [];
  for (const s of old.sessions) {
    const mine = sessions.get(s.id);
    if (mine && mine.puzzle !== s.puzzle) {
      problems.push({ key: SESSION_PREFIX + s.id, reason: 'a session of that id is already here for another puzzle' });
      old.keys.splice(old.keys.indexOf(SESSION_PREFIX + s.id), 1);
      continue;
    }
    if (!mine) ops.push({ t: 'session', rec: { id: s.id, puzzle: s.puzzle, name: s.name, created: s.created, unreadable: s.unreadable } });
    for (const x of s.solves) if (!mine || !mine.byId.has(x.id)) ops.push({ t: 'solve', s: s.id, x });
  }
  const currentBefore = { ...current };
  for (const [N, id] of Object.entries(old.current)) if (!current[N]) current[N] = id;
  const { batch, inverse } = applyOps(sessions, ops);
  batch.current = { ...current };
  // The case drill times and the recognition answers join the store's
  // case record in the same transaction as the sessions.
  let next = null;
  const oldCases = [[old.cases, CASES_KEY, 'case drill times', (c) => mergeCases(c, old.cases)], [old.recognition, RECOGNITION_KEY, 'recognition times', (c) => mergeRecognition(c, old)]];
  for (const [have, key, what, merge] of oldCases) {
    if (!have) continue;
    if (casesBlocked) {
      problems.push({ key, reason: `${what} not moved: the stored case record cannot be read; they stay where they were` });
      old.keys.splice(old.keys.indexOf(key), 1);
      continue;
    }
    next ??= copyCases(cases);
    merge(next);
    batch.cases = caseRecord(next);
  }
  try {
    await backend.commit(batch);
    for (const s of old.sessions) {
      const n = await backend.countSolves(s.id);
      if (n < s.solves.length) throw new Error(`session "${s.name}" reads back ${n} of ${s.solves.length} times`);
    }
    if (batch.cases && JSON.stringify(await backend.readCases()) !== JSON.stringify(batch.cases)) throw new Error('the case drill and recognition times do not read back');
  } catch (e) {
    applyOps(sessions, inverse);
    for (const N of Object.keys(current)) if (!(N in currentBefore)) delete current[N];
    problems.push({ key: META_KEY, reason: `earlier times could not be moved (${why(e)}); they stay where they were` });
    return { cases, problems };
  }
  if (next) cases = next;
  for (const k of old.keys) {
    try {
      local.removeItem(k);
    } catch {
      // Left behind, it is read again next time and adds nothing.
    }
  }
  return { cases, problems };
}

export { migrateLocal };
