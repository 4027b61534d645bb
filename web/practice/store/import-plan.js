// What a parsed file adds to the store, worked out without changing it: a
// session already here gains only the solves it does not have, so a second
// import of a file adds nothing; case data merges the same way.

import { copyCases, mergeCases, mergeRecognition } from './case-record.js';

const count = (m) => Object.values(m).reduce((a, l) => a + l.length, 0);

// `here`: { sessions (id → session), cases, casesBlocked }. Returns { ops,
// touched (session id → how many solves it adds there), open (puzzle → the session
// to show), nextCases (null when the case record does not change), result }
// where result is what the page is told.
function planImport(parsed, here) {
  const skipped = [...parsed.skipped];
  const ops = [];
  const touched = new Map();
  const added = [];
  const inFile = new Set(parsed.sessions.map((inc) => inc.id));
  const gaveWay = new Set();
  let solves = 0;
  for (const inc of parsed.sessions) {
    const mine = here.sessions.get(inc.id);
    if (mine && mine.puzzle !== inc.puzzle) {
      skipped.push({ why: `session "${inc.name}" is here already for another puzzle`, count: inc.solves.length });
      continue;
    }
    // An empty session here of the same name gives way to the one the file
    // brings: an export taken into a fresh profile, whose timer made its own
    // empty "Session 1", lists that session once.
    if (!mine) {
      const twin = [...here.sessions.values()].find((s) => s.puzzle === inc.puzzle && s.name === inc.name && !s.solves.length && !inFile.has(s.id));
      if (twin && !gaveWay.has(twin.id)) {
        gaveWay.add(twin.id);
        ops.push({ t: 'drop', id: twin.id });
      }
    }
    const known = mine ? mine.byId : new Map();
    const fresh = inc.solves.filter((x) => !known.has(x.id));
    if (!mine) {
      ops.push({ t: 'session', rec: { id: inc.id, puzzle: inc.puzzle, name: inc.name, created: inc.created } });
      added.push(inc);
    }
    for (const x of fresh) ops.push({ t: 'solve', s: inc.id, x });
    if (!mine || fresh.length) touched.set(inc.id, fresh.length);
    solves += fresh.length;
  }
  const newSessions = added.length;
  // The timer moves to what the file brought: per puzzle, the newest session it added.
  const open = {};
  for (const inc of added) if (!open[inc.puzzle] || inc.created >= open[inc.puzzle].created) open[inc.puzzle] = inc;
  let caseTimes = 0;
  let recognition = 0;
  let nextCases = null;
  if (parsed.cases && here.casesBlocked) {
    skipped.push({ why: 'case drill times, as the stored ones cannot be read', count: count(parsed.cases.times) });
    if (count(parsed.cases.recognition)) skipped.push({ why: 'recognition times, as the stored case record cannot be read', count: count(parsed.cases.recognition) });
  } else if (parsed.cases) {
    nextCases = copyCases(here.cases);
    caseTimes = mergeCases(nextCases, parsed.cases);
    recognition = mergeRecognition(nextCases, parsed.cases);
    if (!caseTimes && !recognition && JSON.stringify(nextCases.own) === JSON.stringify(here.cases.own)) nextCases = null;
  }
  const withCases = parsed.cases ? { caseTimes, recognition } : {};
  const result = { kind: parsed.kind, sessions: newSessions, solves, into: touched.size, skipped, partial: parsed.partial ?? [], ...withCases };
  return { ops, touched, open: Object.fromEntries(Object.entries(open).map(([N, inc]) => [N, inc.id])), nextCases, result };
}

export { planImport };
