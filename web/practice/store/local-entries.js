// Where practice data lived before it moved to IndexedDB: the page's
// localStorage, one entry per session (format 2), and before that one list
// of at most 50 times of every size. This reads them for the move and never
// writes; an entry that cannot be read is reported and left as it is.

import { cleanSolve, cleanName, PUZZLES } from './schema.js';
import { readCases } from './case-record.js';

const VERSION = 2;
const META_KEY = 'qprism.practice';
const SESSION_PREFIX = 'qprism.practice.session.';
// The first release: [{ size, ms, at }], newest first.
const LEGACY_KEY = 'qprism.times';
// The case drills: { v, times: { caseId: [{ ms, at }] }, own: { caseId: text } }.
const CASES_KEY = 'qprism.practice.cases';
// The recognition drill: { v: 1, times: { caseId: [{ ms, at, right }] } }.
const RECOGNITION_KEY = 'qprism.cases.recognition';

// A stored session entry: { session } or { problem }.
function readSession(raw, key) {
  let x;
  try {
    x = JSON.parse(raw);
  } catch {
    return { problem: 'not readable' };
  }
  if (!x || typeof x !== 'object' || !Number.isInteger(x.v)) return { problem: 'not a session' };
  if (x.v > VERSION) return { problem: `written by a later version (format ${x.v})` };
  if (x.v < VERSION) return { problem: `format ${x.v} is not known` };
  const id = key.slice(SESSION_PREFIX.length);
  if (x.id !== id || !PUZZLES.includes(x.puzzle)) return { problem: 'not a session' };
  const solves = [];
  const seen = new Set();
  const unreadable = Array.isArray(x.unreadable) ? [...x.unreadable] : [];
  for (const s of Array.isArray(x.solves) ? x.solves : []) {
    const c = cleanSolve(s);
    // A damaged solve is kept aside with the session, not dropped.
    if (c && !seen.has(c.id)) {
      seen.add(c.id);
      solves.push(c);
    } else if (!c) unreadable.push(s);
  }
  return { session: { id, puzzle: x.puzzle, name: cleanName(x.name, 'Session'), created: Number.isFinite(x.created) ? x.created : 0, solves, unreadable } };
}

// Everything readable in `ls` (getItem, keys()): { sessions, current,
// cases, recognition, problems, keys } where `keys` are the entries fully read, which may go
// once their contents are kept elsewhere.
function readLocal(ls, now = () => Date.now()) {
  const sessions = [];
  const problems = [];
  const keys = [];
  let current = {};
  let cases = null;
  for (const key of ls.keys()) {
    if (!key.startsWith(SESSION_PREFIX)) continue;
    const r = readSession(ls.getItem(key), key);
    if (r.session) {
      sessions.push(r.session);
      keys.push(key);
    } else problems.push({ key, reason: r.problem });
  }
  const metaRaw = ls.getItem(META_KEY);
  if (metaRaw != null) {
    try {
      const meta = JSON.parse(metaRaw);
      if (meta && typeof meta.current === 'object' && meta.current) current = { ...meta.current };
    } catch {
      // Only which session was open is lost.
    }
    keys.push(META_KEY);
  }
  const raw = ls.getItem(LEGACY_KEY);
  if (raw != null) {
    let list = null;
    try {
      list = JSON.parse(raw);
    } catch {
      // reported below
    }
    if (!Array.isArray(list)) problems.push({ key: LEGACY_KEY, reason: 'not readable' });
    else {
      for (const N of PUZZLES) {
        const mine = list.filter((t) => t && t.size === N).reverse();
        if (!mine.length) continue;
        const id = `earlier-${N}`;
        let s = sessions.find((x) => x.id === id);
        if (!s) {
          s = { id, puzzle: N, name: 'Earlier times', created: now(), solves: [], unreadable: [] };
          sessions.push(s);
        }
        const seen = new Set(s.solves.map((x) => x.id));
        mine.forEach((t, k) => {
          const solve = cleanSolve({ id: `earlier-${N}-${t.at}-${k}`, ms: Math.round(t.ms), penalty: '', scramble: '', at: t.at });
          if (!solve) s.unreadable.push(t);
          else if (!seen.has(solve.id)) s.solves.push(solve);
        });
        s.solves.sort((a, b) => a.at - b.at);
        if (!current[N]) current[N] = id;
      }
      const others = list.filter((t) => !(t && PUZZLES.includes(t.size)));
      if (others.length) problems.push({ key: LEGACY_KEY, reason: `${others.length} entries of no known puzzle kept` });
      else keys.push(LEGACY_KEY);
    }
  }
  const casesRaw = ls.getItem(CASES_KEY);
  if (casesRaw != null) {
    let x = null;
    try {
      x = JSON.parse(casesRaw);
    } catch {
      // reported below
    }
    cases = readCases(x);
    if (cases) keys.push(CASES_KEY);
    else problems.push({ key: CASES_KEY, reason: x && x.v > 1 ? `written by a later version (format ${x.v})` : 'not readable' });
  }
  let recognition = null;
  const recRaw = ls.getItem(RECOGNITION_KEY);
  if (recRaw != null) {
    let x = null;
    try {
      x = JSON.parse(recRaw);
    } catch {
      // reported below
    }
    const ok = x && typeof x === 'object' && x.v === 1 && x.times && typeof x.times === 'object' && !Array.isArray(x.times);
    if (ok) {
      recognition = readCases({ v: 1, recognition: x.times }).recognition;
      keys.push(RECOGNITION_KEY);
    } else problems.push({ key: RECOGNITION_KEY, reason: x && Number.isInteger(x.v) && x.v > 1 ? `recognition times written by a later version (format ${x.v})` : 'recognition times not readable' });
  }
  return { sessions, current, cases, recognition, problems, keys };
}

// The page's localStorage seen through the small interface above.
function localEntries(ls) {
  return {
    getItem: (k) => ls.getItem(k),
    removeItem: (k) => ls.removeItem(k),
    keys: () => Array.from({ length: ls.length }, (_, i) => ls.key(i)),
  };
}

export { readLocal, readSession, localEntries, META_KEY, SESSION_PREFIX, LEGACY_KEY, CASES_KEY, RECOGNITION_KEY };
