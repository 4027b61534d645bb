// The case drills' record, kept whole in the store beside the sessions:
// times per case of the algorithm sets ({ ms, at }, oldest first, the newest
// 200 kept), the recognition drill's answers per case ({ ms, at, right }, the
// same way; a wrong answer counts against the case, only right ones make its
// times) and the user's own algorithms, by case id such as "pll:T" or
// "cll:Sune 2". Version 2 added the answers; a version 1 record reads as one
// without them. Reading, merging (a file, the earlier storage) and taking an
// import back out all live here, so they agree on what one entry is.

import { MAX_MS, validDate } from './schema.js';

const CASES_VERSION = 2;
const MAX_CASE_TIMES = 200;
const caseIdOk = (id) => typeof id === 'string' && /^[a-z0-9]+:[A-Za-z0-9 ./-]{1,30}$/.test(id);
const cleanCaseTime = (x) => (x && Number.isInteger(x.ms) && x.ms >= 0 && x.ms <= MAX_MS && validDate(x.at) ? { ms: x.ms, at: x.at } : null);
const cleanAnswer = (x) =>
  x && Number.isInteger(x.ms) && x.ms >= 0 && x.ms <= MAX_MS && validDate(x.at) && typeof x.right === 'boolean' ? { ms: x.ms, at: x.at, right: x.right } : null;
const cleanOwn = (t) => (typeof t === 'string' && t.trim() && t.length <= 400 ? t.trim() : null);

const emptyCases = () => ({ times: {}, own: {}, recognition: {} });
const copyList = (m) => Object.fromEntries(Object.entries(m).map(([id, l]) => [id, [...l]]));
const copyCases = (c) => ({ times: copyList(c.times), own: { ...c.own }, recognition: copyList(c.recognition ?? {}) });
// The record as stored.
const caseRecord = (c) => ({ v: CASES_VERSION, times: c.times, own: c.own, recognition: c.recognition });

// A stored case record { v, times, own, recognition } as the store keeps it,
// or null when it is not one (a later version among them: the caller says which).
function readCases(x) {
  if (!x || typeof x !== 'object' || !(x.v >= 1 && x.v <= CASES_VERSION)) return null;
  const out = emptyCases();
  for (const [field, clean] of [['times', cleanCaseTime], ['recognition', cleanAnswer]])
    for (const [id, list] of Object.entries(x[field] ?? {}))
      if (caseIdOk(id) && Array.isArray(list)) {
        const kept = list.map(clean).filter(Boolean).slice(-MAX_CASE_TIMES);
        if (kept.length) out[field][id] = kept;
      }
  for (const [id, text] of Object.entries(x.own ?? {})) if (caseIdOk(id) && cleanOwn(text)) out.own[id] = cleanOwn(text);
  return out;
}

// One entry of a case's list: the same time at the same moment is the same entry.
const entryKey = (t) => `${t.at}:${t.ms}`;

// Adds the lists of `from` to `into` (case id → entries), oldest first,
// capped; returns how many entries were new.
function mergeTimes(into, from) {
  let added = 0;
  for (const [id, list] of Object.entries(from)) {
    const have = (into[id] ??= []);
    const seen = new Set(have.map(entryKey));
    for (const t of list)
      if (!seen.has(entryKey(t))) {
        seen.add(entryKey(t));
        have.push(t);
        added++;
      }
    have.sort((a, b) => a.at - b.at);
    if (have.length > MAX_CASE_TIMES) have.splice(0, have.length - MAX_CASE_TIMES);
    if (!have.length) delete into[id];
  }
  return added;
}

// Adds `from`'s times and own algorithms to `into`: an own algorithm there
// is kept. Returns how many times were added.
function mergeCases(into, from) {
  const added = mergeTimes(into.times, from.times ?? {});
  for (const [id, text] of Object.entries(from.own ?? {})) into.own[id] ??= text;
  return added;
}

// The recognition answers of `from` added to `into` the same way.
const mergeRecognition = (into, from) => mergeTimes((into.recognition ??= {}), from.recognition ?? {});

// Appends one entry to a case's list, keeping the cap.
function addEntry(lists, id, entry) {
  const list = (lists[id] ??= []);
  list.push(entry);
  if (list.length > MAX_CASE_TIMES) list.splice(0, list.length - MAX_CASE_TIMES);
}

// What a merge changed from `before` to `after`: per list (times,
// recognition) and case, the entries it added and the ones the cap pushed
// out; the own algorithms it added. Null when nothing changed.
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

// `cases` without what a merge added (casesAdded), keeping what came since:
// entries added later stay, those the merge pushed out come back (within
// the cap), an own algorithm goes only if it is still the merged one.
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

export { CASES_VERSION, MAX_CASE_TIMES, caseIdOk, cleanCaseTime, cleanAnswer, cleanOwn, emptyCases, copyCases, caseRecord, readCases };
export { mergeCases, mergeRecognition, addEntry, casesAdded, casesWithout };
