// Files of practice times: our own export (JSON and CSV), and the layouts of
// the timers cubers come from. Everything here is pure: text in, sessions of
// solves out, or an Error whose message a person can act on. Nothing is
// stored here; the store decides what is new. What a solve, a name and a
// case entry may be is the store's schema (store/schema.js, store/case-record.js).
//
// A parsed file is { sessions: [{ id, puzzle, name, created, solves }], skipped }
// where `skipped` lists, per reason, how many entries were left out, and
// `partial` how many solves were kept without some of what they carried
// (their moves, phases or inspection could not be read).

import { PUZZLES, validDate, cleanSolve, cleanName } from './store/schema.js';
import { caseIdOk, cleanAnswer, cleanCaseTime, cleanOwn } from './store/case-record.js';

const EXPORT_FORMAT = 'q-prism-practice';
const EXPORT_VERSION = 2;
// The last three were added later; a file without them reads as before.
const CSV_COLUMNS = ['session_id', 'session_name', 'puzzle', 'session_created', 'solve_id', 'time_ms', 'penalty', 'scramble', 'date', 'comment', 'moves', 'phases_ms', 'inspection_ms'];

// Counts of what was left out, by reason, in the order first met.
function skipList() {
  const m = new Map();
  return {
    add: (why, n = 1) => m.set(why, (m.get(why) ?? 0) + n),
    get list() {
      return [...m].map(([why, count]) => ({ why, count }));
    },
  };
}

// What a solve's moves, phases or inspection were when they could not be
// read: the solve is kept with its time, and the file's message counts it.
const LOST = { moves: 'without their moves', phases: 'without their phases', inspection: 'without their inspection time' };
const lostList = () => {
  const list = skipList();
  return { list, note: (key) => list.add(LOST[key]) };
};

// The optional parts of a solve as our files write them.
const extras = (x) => ({ ...(x.moves ? { moves: x.moves } : {}), ...(x.phases ? { phases: x.phases } : {}), ...(x.inspection != null ? { inspection: x.inspection } : {}) });

const iso = (t) => new Date(validDate(t) ? t : 0).toISOString();
const fromDate = (d) => (typeof d === 'number' ? d : typeof d === 'string' && d ? Date.parse(d) : NaN);

// --- CSV --------------------------------------------------------------------------

// A cell a spreadsheet would run as a formula (= + - @, or a tab or return
// before one) is written after an apostrophe, which a spreadsheet shows as
// text and hides; apostrophes already in front of such a cell get one more,
// so that reading drops exactly one and every text comes back as it was.
const RISKY = /^'*[=+\-@\t\r]/;
const neutralise = (t) => (RISKY.test(t) ? `'${t}` : t);
const restore = (t) => (t[0] === "'" && RISKY.test(t.slice(1)) ? t.slice(1) : t);

function csvField(v, sep = ',') {
  const t = neutralise(String(v));
  return t.includes(sep) || /["\r\n]/.test(t) ? `"${t.replace(/"/g, '""')}"` : t;
}

// RFC 4180 rows; `sep` is the field separator.
function csvRows(text, sep = ',') {
  const rows = [];
  let row = [];
  let field = '';
  let quoted = false;
  for (let i = 0; i < text.length; i++) {
    const c = text[i];
    if (quoted) {
      if (c === '"' && text[i + 1] === '"') field += text[++i];
      else if (c === '"') quoted = false;
      else field += c;
    } else if (c === '"') quoted = true;
    else if (c === sep) {
      row.push(field);
      field = '';
    } else if (c === '\n' || c === '\r') {
      if (c === '\r' && text[i + 1] === '\n') i++;
      row.push(field);
      rows.push(row);
      row = [];
      field = '';
    } else field += c;
  }
  if (quoted) throw new Error('The CSV file ends inside a quoted field.');
  row.push(field);
  rows.push(row);
  return rows.filter((r) => r.length > 1 || r[0] !== '');
}

// --- Our own layouts --------------------------------------------------------------

function exportJSON(sessions, now, cases = null) {
  const out = sessions.map((s) => ({
    id: s.id,
    puzzle: s.puzzle,
    name: s.name,
    created: iso(s.created),
    solves: s.solves.map((x) => ({ id: x.id, ms: x.ms, penalty: x.penalty, scramble: x.scramble, date: iso(x.at), comment: x.comment ?? '', ...extras(x) })),
  }));
  const data = { format: EXPORT_FORMAT, version: EXPORT_VERSION, exported: iso(now), sessions: out };
  const recognition = cases?.recognition ?? {};
  if (cases && (Object.keys(cases.times).length || Object.keys(cases.own).length || Object.keys(recognition).length)) {
    data.cases = {
      times: Object.fromEntries(Object.entries(cases.times).map(([id, list]) => [id, list.map((t) => ({ ms: t.ms, date: iso(t.at) }))])),
      own: { ...cases.own },
    };
    if (Object.keys(recognition).length)
      data.cases.recognition = Object.fromEntries(Object.entries(recognition).map(([id, list]) => [id, list.map((a) => ({ ms: a.ms, date: iso(a.at), right: a.right }))]));
  }
  return JSON.stringify(data, null, 2) + '\n';
}

function exportCSV(sessions) {
  const lines = [CSV_COLUMNS.join(',')];
  for (const s of sessions) {
    const head = [s.id, s.name, s.puzzle, iso(s.created)].map((v) => csvField(v));
    if (!s.solves.length) lines.push([...head, '', '', '', '', '', '', '', '', ''].join(','));
    // The penalty is one of the store's three words, never a formula: "+2" is written as it is.
    for (const x of s.solves)
      lines.push([...head, csvField(x.id), x.ms, x.penalty, csvField(x.scramble), iso(x.at), csvField(x.comment ?? ''), csvField(x.moves ?? ''), (x.phases ?? []).join(' '), x.inspection ?? ''].join(','));
  }
  return lines.join('\r\n') + '\r\n';
}

// Sessions by id as a file lists them: a session listed twice for the same
// puzzle is one session; listed for another puzzle it is not merged but
// left out, and said so.
function sessionTable(skipped, now) {
  const byId = new Map();
  return {
    byId,
    get(x) {
      const puzzle = Number(x.puzzle);
      if (typeof x.id !== 'string' || !/^[\w.-]{1,80}$/.test(x.id) || !PUZZLES.includes(puzzle)) {
        skipped.add('a session without a valid id or puzzle');
        return null;
      }
      const had = byId.get(x.id);
      if (had && had.puzzle !== puzzle) {
        skipped.add(`session "${x.id}" listed again for another puzzle`);
        return null;
      }
      if (had) return had;
      const c = fromDate(x.created);
      const s = { id: x.id, puzzle, name: cleanName(x.name, 'Imported'), created: validDate(c) ? c : now, solves: [] };
      byId.set(s.id, s);
      return s;
    },
  };
}

function ownJSON(data, now) {
  // A bare list is the first release's layout: [{ size, ms, at }]. Any other
  // list is not a file of ours.
  if (Array.isArray(data)) {
    if (!data.length || !data.every((t) => t && typeof t === 'object' && 'size' in t && 'ms' in t))
      throw new Error('This JSON file is a plain list, not a Q-Prism practice export.');
    data = {
      format: EXPORT_FORMAT,
      version: EXPORT_VERSION,
      sessions: PUZZLES.map((N) => ({
        id: `earlier-${N}`, puzzle: N, name: 'Earlier times', created: now,
        solves: data.filter((t) => t.size === N).reverse().map((t, k) => ({ id: `earlier-${N}-${t.at}-${k}`, ms: Math.round(t.ms), penalty: '', scramble: '', date: t.at })),
      })).filter((s) => s.solves.length),
    };
  }
  if (!(data.version <= EXPORT_VERSION)) throw new Error(`This file was written by a later version (format ${data.version}).`);
  if (!Array.isArray(data.sessions)) throw new Error('This JSON file is not a Q-Prism practice export.');
  const skipped = skipList();
  const lost = lostList();
  const table = sessionTable(skipped, now);
  for (const x of data.sessions) {
    const s = x && typeof x === 'object' ? table.get(x) : null;
    if (!s) continue;
    for (const t of Array.isArray(x.solves) ? x.solves : []) {
      const c = t && cleanSolve({ id: t.id, ms: t.ms, penalty: t.penalty ?? '', scramble: t.scramble ?? '', at: fromDate(t.date), comment: t.comment ?? '', moves: t.moves, phases: t.phases, inspection: t.inspection }, lost.note);
      if (c) s.solves.push(c);
      else skipped.add(whyNot(t));
    }
  }
  // The case drills' times and own algorithms, where the file has them.
  let cases = null;
  if (data.cases && typeof data.cases === 'object') {
    cases = { times: {}, own: {} };
    for (const [id, list] of Object.entries(data.cases.times ?? {})) {
      if (!caseIdOk(id) || !Array.isArray(list)) {
        skipped.add('case drill times that could not be read', Array.isArray(list) ? list.length : 1);
        continue;
      }
      const kept = list.map((t) => t && cleanCaseTime({ ms: t.ms, at: fromDate(t.date) })).filter(Boolean);
      if (kept.length < list.length) skipped.add('case drill times that could not be read', list.length - kept.length);
      if (kept.length) cases.times[id] = kept;
    }
    for (const [id, text] of Object.entries(data.cases.own ?? {})) if (caseIdOk(id) && cleanOwn(text)) cases.own[id] = cleanOwn(text);
    // The recognition drill's answers (files from before they were kept have none).
    cases.recognition = {};
    const rec = data.cases.recognition;
    if (rec != null && (typeof rec !== 'object' || Array.isArray(rec))) skipped.add('recognition times that could not be read', 1);
    else
      for (const [id, list] of Object.entries(rec ?? {})) {
        if (!caseIdOk(id) || !Array.isArray(list)) {
          skipped.add('recognition times that could not be read', Array.isArray(list) ? list.length : 1);
          continue;
        }
        const kept = list.map((t) => t && cleanAnswer({ ms: t.ms, at: fromDate(t.date), right: t.right })).filter(Boolean);
        if (kept.length < list.length) skipped.add('recognition times that could not be read', list.length - kept.length);
        if (kept.length) cases.recognition[id] = kept;
      }
  }
  return { sessions: [...table.byId.values()], skipped: skipped.list, partial: lost.list.list, cases };
}

function whyNot(t) {
  if (t && typeof t === 'object' && 'date' in t && !validDate(fromDate(t.date))) return 'a date that is not a real date';
  return 'a solve that could not be read';
}

function ownCSV(rows, now) {
  const [head, ...body] = rows;
  const col = Object.fromEntries(CSV_COLUMNS.map((c) => [c, head.indexOf(c)]));
  const skipped = skipList();
  const lost = lostList();
  const table = sessionTable(skipped, now);
  body.forEach((r) => {
    const get = (c) => (col[c] >= 0 ? restore(r[col[c]] ?? '') : '');
    const s = table.get({ id: get('session_id'), puzzle: get('puzzle'), name: get('session_name'), created: get('session_created') });
    if (!s) return;
    if (!get('solve_id') && !get('time_ms')) return; // a session with no solves
    const ms = /^\d+$/.test(get('time_ms')) ? Number(get('time_ms')) : NaN;
    const t = { id: get('solve_id'), ms, penalty: get('penalty'), scramble: get('scramble'), date: get('date'), comment: get('comment') };
    const phases = get('phases_ms').trim();
    const insp = get('inspection_ms').trim();
    const more = {
      moves: get('moves').trim(),
      phases: phases ? phases.split(/\s+/).map((p) => (/^\d+$/.test(p) ? Number(p) : NaN)) : null,
      inspection: insp ? (/^\d+$/.test(insp) ? Number(insp) : NaN) : null,
    };
    const c = cleanSolve({ ...t, ...more, at: fromDate(t.date) }, lost.note);
    if (c) s.solves.push(c);
    else skipped.add(whyNot(t));
  });
  return { sessions: [...table.byId.values()], skipped: skipped.list, partial: lost.list.list };
}

// --- Other timers -----------------------------------------------------------------

// Ids for what another timer wrote without ids: the same file always gives
// the same ids, so a second import of it finds every solve already there.
function hash(text) {
  let h1 = 0x811c9dc5;
  let h2 = 0x01000193;
  for (let i = 0; i < text.length; i++) {
    const c = text.charCodeAt(i);
    h1 = Math.imul(h1 ^ c, 0x01000193);
    h2 = Math.imul(h2 ^ c, 0x5bd1e995);
  }
  return (h1 >>> 0).toString(36) + (h2 >>> 0).toString(36);
}
// (A loop: spreading a long list into Math.min overflows the stack.)
const earliest = (solves) => solves.reduce((a, x) => (x.at < a ? x.at : a), Infinity);
const foreignSolveId = (tag, at, ms, scramble) => `${tag}-${at}-${ms}-${hash(scramble)}`;

// Which of our puzzles another timer's puzzle name or event code means:
// "333", "333oh", "222so", "444wca", "3x3", "2x2x2" … Others are null.
function puzzleOf(text) {
  const t = String(text).toLowerCase().replace(/\s+/g, '');
  const m = /^(222|333|444)(?![0-9])/.exec(t) ?? /^([234])x\1(?:x\1)?$/.exec(t);
  return m ? Number(m[1][0]) : null;
}

// The web timer's JSON export: { session1: [[[penalty, ms], scramble,
// comment, unix seconds], ...], session2: ..., properties: { sessionData:
// "<JSON text>" } }. Penalty 0, 2000 (+2) or -1 (DNF); each session's
// options name its event (opt.scrType), when it is not a 3×3. A solve timed
// in phases lists after its time the ends of the earlier phases, the latest
// first: [penalty, ms, end of phase n-1, …, end of phase 1]. A solve done on
// its virtual or a smart cube has a fifth entry, [moves, puzzle, count],
// its moves written "R@0 U@180 …" (ms from the start), as we keep them.
function webTimerJSON(data, now) {
  let meta = {};
  const raw = data.properties && data.properties.sessionData;
  if (typeof raw === 'string') {
    try {
      meta = JSON.parse(raw) || {};
    } catch {
      throw new Error('This timer export is damaged: its session list (properties.sessionData) is not readable.');
    }
  } else if (raw && typeof raw === 'object') meta = raw;
  const skipped = skipList();
  const lost = lostList();
  const sessions = [];
  const keys = Object.keys(data).filter((k) => /^session\d+$/.test(k)).sort((a, b) => Number(a.slice(7)) - Number(b.slice(7)));
  for (const key of keys) {
    const list = data[key];
    const n = key.slice(7);
    const info = meta[n] ?? {};
    if (!Array.isArray(list)) throw new Error(`This timer export is damaged: ${key} is not a list of solves.`);
    const event = info.opt && typeof info.opt.scrType === 'string' ? info.opt.scrType : '333';
    const puzzle = event === '' ? 3 : puzzleOf(event);
    if (puzzle == null) {
      if (list.length) skipped.add(`of a puzzle Q-Prism does not have (${event})`, list.length);
      continue;
    }
    const name = cleanName(typeof info.name === 'string' || typeof info.name === 'number' ? String(info.name) : '', `Session ${n}`);
    const s = { id: `cst-${puzzle}-${hash(`${key}\n${name}`)}`, puzzle, name, created: now, solves: [] };
    for (const x of list) {
      const ok = Array.isArray(x) && Array.isArray(x[0]) && x[0].length >= 2;
      const [pen, ms] = ok ? x[0] : [];
      const penalty = pen === 0 ? '' : pen === 2000 ? '+2' : pen === -1 ? 'DNF' : null;
      const at = ok && Number.isFinite(x[3]) ? x[3] * 1000 : NaN;
      const scramble = ok && typeof x[1] === 'string' ? x[1].trim() : '';
      const phases = ok && x[0].length > 2 ? x[0].slice(2).reverse() : null;
      const ext = ok && Array.isArray(x[4]) ? x[4] : null;
      const moves = ext && typeof ext[0] === 'string' && ext[0].trim() ? ext[0].trim().replace(/\s+/g, ' ') : null;
      const c = penalty != null && cleanSolve({ id: foreignSolveId('cst', at, ms, scramble), ms, penalty, scramble, at, comment: ok && typeof x[2] === 'string' ? x[2] : '', moves, phases }, lost.note);
      if (c) s.solves.push(c);
      else skipped.add(ok && !validDate(at) ? 'a date that is not a real date' : 'a solve that could not be read');
    }
    if (s.solves.length) s.created = earliest(s.solves);
    sessions.push(s);
  }
  if (!keys.length) throw new Error('This JSON file is not a Q-Prism practice export nor a timer export Q-Prism reads.');
  return { sessions, skipped: skipped.list, partial: lost.list.list };
}

// A time as that timer's CSV prints it: "12.34", "1:02.34", "12.34+",
// "DNF(12.34)". Returns { ms, penalty } or null.
function printedTime(text) {
  const t = String(text).trim();
  const dnf = /^DNF\((.*)\)$/i.exec(t);
  const plus = /^(.*)\+$/.exec(t);
  const core = dnf ? dnf[1] : plus ? plus[1] : t;
  const m = /^(?:(\d+):)?(\d+(?:\.\d+)?)$/.exec(core.trim());
  if (!m) return null;
  const ms = Math.round((Number(m[1] ?? 0) * 60 + Number(m[2])) * 1000);
  if (dnf) return { ms, penalty: 'DNF' };
  // The printed +2 time includes the two seconds; we keep the time without them.
  if (plus) return ms >= 2000 ? { ms: ms - 2000, penalty: '+2' } : null;
  return { ms, penalty: '' };
}

// Local date text as that timer writes it ("2024-03-01 12:34:56"): read in
// the computer's own time zone, as it was written.
function localDate(text) {
  const m = /^(\d{4})-(\d{2})-(\d{2})[ T](\d{2}):(\d{2}):(\d{2})$/.exec(String(text).trim());
  if (!m) return fromDate(String(text).trim());
  return new Date(+m[1], m[2] - 1, +m[3], +m[4], +m[5], +m[6]).getTime();
}

// The web timer's CSV: "No.;Time;Comment;Scramble;Date;P.1", one session
// per file, 3×3 unless told otherwise; a solve timed in phases has each
// phase's own time in P.1, P.2 …. The file name is not known here, so
// the session is called "Imported times".
function webTimerCSV(rows, now) {
  const [head, ...body] = rows;
  const col = (name) => head.findIndex((h) => h.trim().toLowerCase() === name);
  const [iTime, iComment, iScramble, iDate] = ['time', 'comment', 'scramble', 'date'].map(col);
  // P.1, P.2 …: each phase's own time, for a solve timed in phases.
  const iPhases = head.map((h, i) => (/^P\.\d+$/i.test(h.trim()) ? i : -1)).filter((i) => i >= 0);
  const skipped = skipList();
  const lost = lostList();
  const s = { id: `cstcsv-3-${hash(head.join(';'))}`, puzzle: 3, name: 'Imported times', created: now, solves: [] };
  for (const r of body) {
    const time = printedTime(r[iTime] ?? '');
    const at = localDate(r[iDate] ?? '');
    const scramble = (r[iScramble] ?? '').trim();
    let phases = null;
    if (iPhases.length > 1) {
      let sum = 0;
      const own = iPhases.map((i) => printedTime(r[i] ?? '')?.ms);
      phases = own.slice(0, -1).map((ms) => (sum += ms));
    }
    const c = time && cleanSolve({ id: foreignSolveId('cst', at, time.ms, scramble), ...time, scramble, at, comment: r[iComment] ?? '', phases }, lost.note);
    if (c) s.solves.push(c);
    else skipped.add(time && !validDate(at) ? 'a date that is not a real date' : 'a solve that could not be read');
  }
  if (s.solves.length) s.created = earliest(s.solves);
  return { sessions: s.solves.length ? [s] : [], skipped: skipped.list, partial: lost.list.list };
}

// The Android timer's backup: a header line "Puzzle,Category,Time(millis),
// Date(millis),Scramble,Penalty,Comment", then one line per solve with
// every field quoted and separated by ";". Puzzle is "333", "222",
// "444", "555", "pyra" …; Penalty 0 none, 1 +2, 2 DNF; Time(millis)
// includes the +2. A puzzle and category together are one session.
function androidCSV(rows, now) {
  const [, ...body] = rows;
  const skipped = skipList();
  const byKey = new Map();
  const other = new Map();
  for (const r of body) {
    if (r.length < 6) {
      skipped.add('a solve that could not be read');
      continue;
    }
    const [puz, category, timeText, dateText, scramble, penText, comment = ''] = r;
    const puzzle = puzzleOf(puz);
    if (puzzle == null) {
      other.set(puz, (other.get(puz) ?? 0) + 1);
      continue;
    }
    const key = `${puzzle}\n${category}`;
    let s = byKey.get(key);
    if (!s) {
      s = { id: `tt-${puzzle}-${hash(category)}`, puzzle, name: cleanName(category, 'Normal'), created: now, solves: [] };
      byKey.set(key, s);
    }
    const pen = { 0: '', 1: '+2', 2: 'DNF' }[penText.trim()];
    const raw = /^\d+$/.test(timeText.trim()) ? Number(timeText) : NaN;
    const ms = pen === '+2' ? raw - 2000 : raw;
    const at = /^\d+$/.test(dateText.trim()) ? Number(dateText) : NaN;
    const c = pen != null && cleanSolve({ id: foreignSolveId('tt', at, ms, scramble.trim()), ms, penalty: pen, scramble: scramble.trim(), at, comment });
    if (c) s.solves.push(c);
    else skipped.add(pen != null && Number.isInteger(ms) && !validDate(at) ? 'a date that is not a real date' : 'a solve that could not be read');
  }
  for (const [puz, n] of other) skipped.add(`of a puzzle Q-Prism does not have (${puz})`, n);
  const sessions = [...byKey.values()].filter((s) => s.solves.length);
  for (const s of sessions) s.created = earliest(s.solves);
  return { sessions, skipped: skipped.list };
}

// --- Which layout -------------------------------------------------------------------

// A solve listed more than once in one session of a file is one solve: the
// first is kept, the others are counted.
function withoutRepeats(parsed) {
  let repeats = 0;
  for (const s of parsed.sessions) {
    const seen = new Set();
    const kept = s.solves.filter((x) => !seen.has(x.id) && seen.add(x.id));
    repeats += s.solves.length - kept.length;
    s.solves = kept;
  }
  if (repeats) parsed.skipped = [...parsed.skipped, { why: repeats === 1 ? 'listed twice in the file' : 'listed again in the file', count: repeats }];
  return parsed;
}

// Reads a file of any known layout; throws when it is none of them.
// `kind` in the result names the layout for the message.
const parseImport = (text, opts) => withoutRepeats(parseLayout(text, opts));

function parseLayout(text, { now = Date.now() } = {}) {
  const trimmed = String(text).replace(/^\uFEFF/, '').trim();
  if (!trimmed) throw new Error('The file is empty.');
  if (trimmed[0] === '{' || trimmed[0] === '[') {
    let data;
    try {
      data = JSON.parse(trimmed);
    } catch (e) {
      throw new Error(`The file is not valid JSON (${e.message}).`);
    }
    if (data && !Array.isArray(data) && typeof data === 'object' && data.format !== EXPORT_FORMAT) {
      if (Object.keys(data).some((k) => /^session\d+$/.test(k))) return { kind: 'timer export (JSON)', ...webTimerJSON(data, now) };
      throw new Error('This JSON file is not a Q-Prism practice export nor a timer export Q-Prism reads.');
    }
    if (!data || typeof data !== 'object') throw new Error('This JSON file is not a Q-Prism practice export.');
    return { kind: 'Q-Prism export (JSON)', ...ownJSON(data, now) };
  }
  const firstLine = trimmed.slice(0, trimmed.search(/\r|\n|$/));
  if (/^"?Puzzle"?[;,]"?Category"?[;,]"?Time\(millis\)"?[;,]"?Date\(millis\)"?/i.test(firstLine)) return { kind: 'Android timer backup', ...androidCSV(csvRows(trimmed, ';'), now) };
  if (/^No\.;Time;/i.test(firstLine)) return { kind: 'timer export (CSV)', ...webTimerCSV(csvRows(trimmed, ';'), now) };
  const rows = csvRows(trimmed, ',');
  const missing = ['session_id', 'session_name', 'puzzle', 'solve_id', 'time_ms', 'penalty'].filter((c) => !rows[0].includes(c));
  if (missing.length) throw new Error(`This CSV file is not a Q-Prism practice export nor a timer export Q-Prism reads (no column ${missing.join(', ')}).`);
  return { kind: 'Q-Prism export (CSV)', ...ownCSV(rows, now) };
}

export { parseImport, exportJSON, exportCSV, puzzleOf, printedTime, csvRows, neutralise, restore, EXPORT_FORMAT, EXPORT_VERSION, CSV_COLUMNS };
