// Per-case drill times as pure functions: what the drill shows beside a
// case, and which case it deals next. A record is { ms, at } (whole
// milliseconds, the time the attempt ended); the times of a case are kept
// oldest first. Below them, the recognition drill's own store.

const LAST = 5;

// { count, mean, best, last } of one case's times (mean and best null when
// there are none; last holds the newest five, newest first).
function caseStats(times = []) {
  const ms = times.map((t) => t.ms).filter((v) => Number.isFinite(v) && v >= 0);
  if (!ms.length) return { count: 0, mean: null, best: null, last: [] };
  return {
    count: ms.length,
    mean: ms.reduce((a, b) => a + b, 0) / ms.length,
    best: Math.min(...ms),
    last: ms.slice(-LAST).reverse(),
  };
}

// The weight of each case in the next draw: its recent mean (the newest
// five times: a case the user has got faster at stops being dealt as
// often), a case never timed counts as slow as the slowest one and a half,
// so new cases come up soon; the case just drilled comes again only when
// it is the only one.
function caseWeights(ids, timesById, { last = null } = {}) {
  const recent = ids.map((id) => {
    const s = caseStats((timesById[id] ?? []).slice(-LAST));
    return s.count ? s.mean : null;
  });
  const known = recent.filter((v) => v !== null);
  const slowest = known.length ? Math.max(...known) : 1;
  return ids.map((id, i) => {
    if (ids.length > 1 && id === last) return 0;
    return recent[i] === null ? slowest * 1.5 : Math.max(recent[i], 1);
  });
}

// The next case: drawn with the weights above.
function nextCase(ids, timesById, { last = null, random = Math.random } = {}) {
  if (!ids.length) return null;
  const w = caseWeights(ids, timesById, { last });
  const total = w.reduce((a, b) => a + b, 0);
  let r = random() * total;
  for (let i = 0; i < ids.length; i++) {
    r -= w[i];
    if (r < 0 && w[i] > 0) return ids[i];
  }
  return ids[w.findLastIndex((x) => x > 0)];
}

// The `count` cases with the slowest recent mean among those timed.
function slowest(ids, timesById, count = 5) {
  return ids
    .map((id) => ({ id, s: caseStats((timesById[id] ?? []).slice(-LAST)) }))
    .filter((x) => x.s.count)
    .sort((a, b) => b.s.mean - a.s.mean)
    .slice(0, count)
    .map((x) => x.id);
}

export { caseStats, caseWeights, nextCase, slowest };

// --- Recognition times ----------------------------------------------------------
//
// The recognition drill's answers, kept under a storage key of their own:
// { v: 1, times: { caseId: [{ ms, at, right }] } }, oldest first, at most
// 200 per case. A wrong answer is kept too (it counts against the case),
// but only right ones make the times: recognising a case is knowing it.
// An entry this version cannot read (damaged, or from a later version) is
// left as it is and nothing is written over it.

const RECOGNITION_KEY = 'qprism.cases.recognition';
const RECOGNITION_VERSION = 1;
const MAX_TIMES = 200;
const MAX_MS = 24 * 3600 * 1000;
const idOk = (id) => typeof id === 'string' && /^[a-z0-9]+:[A-Za-z0-9 ./-]{1,30}$/.test(id);
const cleanAnswer = (x) =>
  x && Number.isInteger(x.ms) && x.ms >= 0 && x.ms <= MAX_MS && Number.isFinite(x.at) && typeof x.right === 'boolean' ? { ms: x.ms, at: x.at, right: x.right } : null;

// The stats of a case's answers: caseStats of the right ones, and how many
// were answered in all.
function recognitionStats(answers = []) {
  return { ...caseStats(answers.filter((a) => a.right)), answered: answers.length };
}

// `storage`: getItem/setItem (the page's localStorage, a map in the tests).
function openRecognitionTimes(storage, { now = () => Date.now() } = {}) {
  const times = {};
  let blocked = null;
  let saveError = null;
  let raw = null;
  try {
    raw = storage.getItem(RECOGNITION_KEY);
  } catch (e) {
    blocked = `cannot be read (${e && e.message ? e.message : e})`;
  }
  if (raw != null) {
    let x = null;
    try {
      x = JSON.parse(raw);
    } catch {
      // Reported below.
    }
    if (!x || typeof x !== 'object' || x.v !== RECOGNITION_VERSION || !x.times || typeof x.times !== 'object')
      blocked = x && Number.isInteger(x.v) && x.v > RECOGNITION_VERSION ? `written by a later version (format ${x.v})` : 'not readable';
    else
      for (const [id, list] of Object.entries(x.times))
        if (idOk(id) && Array.isArray(list)) {
          const clean = list.map(cleanAnswer).filter(Boolean).slice(-MAX_TIMES);
          if (clean.length) times[id] = clean;
        }
  }
  function save() {
    if (blocked) {
      saveError = `The recognition times already stored ${blocked}: they are left as they are and nothing new is kept.`;
      return false;
    }
    try {
      storage.setItem(RECOGNITION_KEY, JSON.stringify({ v: RECOGNITION_VERSION, times }));
      saveError = null;
      return true;
    } catch (e) {
      saveError = `Could not save: ${e && e.message ? e.message : e}`;
      return false;
    }
  }
  function add(id, ms, right) {
    const a = cleanAnswer({ ms: Math.round(ms), at: now(), right: !!right });
    if (!idOk(id) || !a) return false;
    const list = (times[id] ??= []);
    list.push(a);
    if (list.length > MAX_TIMES) list.splice(0, list.length - MAX_TIMES);
    return save();
  }
  // For an export: { caseId: [{ ms, date, right }] }, or null when there is none.
  function exportPart() {
    const ids = Object.keys(times);
    if (!ids.length) return null;
    return Object.fromEntries(ids.map((id) => [id, times[id].map((a) => ({ ms: a.ms, date: new Date(a.at).toISOString(), right: a.right }))]));
  }
  // From an export's part: answers already here (same moment, same time)
  // are not added again. Returns { added, skipped: [what could not be read] }.
  function importPart(part) {
    const out = { added: 0, skipped: [] };
    if (part == null) return out;
    if (typeof part !== 'object' || Array.isArray(part)) {
      out.skipped.push('the recognition times');
      return out;
    }
    if (blocked) {
      out.skipped.push(`the recognition times (those stored here ${blocked})`);
      return out;
    }
    for (const [id, list] of Object.entries(part)) {
      if (!idOk(id) || !Array.isArray(list)) {
        out.skipped.push(`the recognition times of case "${String(id).slice(0, 30)}"`);
        continue;
      }
      const have = (times[id] ??= []);
      for (const t of list) {
        const a = t && cleanAnswer({ ms: t.ms, at: typeof t.date === 'string' ? Date.parse(t.date) : NaN, right: t.right });
        if (!a) {
          out.skipped.push(`a recognition time of case "${id}"`);
          continue;
        }
        if (have.some((o) => o.at === a.at && o.ms === a.ms)) continue;
        have.push(a);
        out.added++;
      }
      have.sort((p, q) => p.at - q.at);
      if (have.length > MAX_TIMES) have.splice(0, have.length - MAX_TIMES);
      if (!have.length) delete times[id];
    }
    if (out.added && !save()) out.skipped.push(`the recognition times: ${saveError}`);
    return out;
  }
  return {
    times: () => times,
    // Right answers only, as the drill's weights and "slowest" want them.
    rightTimes: () => Object.fromEntries(Object.entries(times).map(([id, l]) => [id, l.filter((a) => a.right)])),
    add,
    exportPart,
    importPart,
    get problem() {
      return blocked ? `The recognition times stored under ${RECOGNITION_KEY} ${blocked}.` : null;
    },
    get saveError() {
      return saveError;
    },
  };
}

// The page's one copy, over its local storage (or memory, where storage is
// blocked): the drill adds to it, the practice export and import read it.
let pageTimes = null;
function recognitionTimes() {
  if (pageTimes) return pageTimes;
  let storage;
  try {
    storage = globalThis.localStorage;
    storage.getItem(RECOGNITION_KEY);
  } catch {
    const m = new Map();
    storage = { getItem: (k) => (m.has(k) ? m.get(k) : null), setItem: (k, v) => m.set(k, String(v)) };
  }
  return (pageTimes = openRecognitionTimes(storage));
}

// The practice export with the recognition times added under
// `cases.recognition` (a file without them still imports, and older
// versions read such a file and pass over them).
function withRecognition(json, part = recognitionTimes().exportPart()) {
  if (!part) return json;
  const data = JSON.parse(json);
  data.cases = { ...(data.cases ?? {}), recognition: part };
  return JSON.stringify(data, null, 2) + '\n';
}

// The recognition times a practice export holds, added; null for a file
// that has none (CSV, or an export from before they were kept).
function importRecognition(text, times = recognitionTimes()) {
  let data;
  try {
    data = JSON.parse(String(text).replace(/^\uFEFF/, ''));
  } catch {
    return null;
  }
  const part = data && typeof data === 'object' && data.cases && typeof data.cases === 'object' ? data.cases.recognition : undefined;
  return part === undefined ? null : times.importPart(part);
}

export { recognitionStats, openRecognitionTimes, recognitionTimes, withRecognition, importRecognition, RECOGNITION_KEY };
