// What the practice store keeps, as values: the puzzles, the penalties, a
// solve and a session's name as they are allowed to be stored. A change of
// the page, a file read and the earlier storage all pass through here, so a
// record in the store is the same whichever way it came in.

const PUZZLES = [2, 3, 4];
const PENALTIES = ['', '+2', 'DNF'];
const MAX_MS = 24 * 3600 * 1000;
// Dates are kept as milliseconds since 1970 and written as ISO text; past the
// year 9999 that text is no longer a date anyone reads back (and far enough
// out, the engine throws instead of writing it). Such a date is refused.
const MAX_DATE = Date.UTC(9999, 11, 31, 23, 59, 59, 999);
const MAX_NAME = 60;
const MAX_TEXT = 2000;

const validDate = (t) => Number.isFinite(t) && t >= 0 && t <= MAX_DATE;

// Text as it can leave the page whole: half of a character (a lone
// surrogate, from a file or a cut elsewhere) becomes U+FFFD, as any UTF-8
// writer would make it, instead of ending a saved file there.
const LONE = /[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/g;
const wellFormed = (t) => (typeof t.toWellFormed === 'function' ? t.toWellFormed() : t.replace(LONE, '\uFFFD'));

// What a solve may carry beside its time, each optional:
//   moves      its turns as one text, "R@0 U@180 R'@305 …": a turn and its
//              time in ms from the start, in order (one string per solve
//              keeps a history of 100,000 timed solves small and quick to
//              store; a whole-cube turn made during inspection is at 0);
//   phases     the ends of all phases but the last, in ms from the start
//              (the last ends with the time itself);
//   inspection the inspection used, in ms.
const MAX_MOVES = 3000;
const MAX_PHASES = 12;
const TIMED_TURNS = /^(?:(?:[URFDLB]w?|[urfdlbMESxyz])(?:2'|2|')?@\d{1,8}(?: +|$))+$/;

// The moves as kept, or null when the text is not a list of timed turns.
// Read in one pass (an import checks 100,000 of them): the shape by one
// pattern, then the times, which must never go back nor pass the time.
function cleanMoves(text, ms) {
  if (typeof text !== 'string') return null;
  const t = text.charCodeAt(0) === 32 || text.charCodeAt(text.length - 1) === 32 || text.includes('  ') ? text.trim().replace(/ +/g, ' ') : text;
  if (!t || t.length > MAX_MOVES * 12 || !TIMED_TURNS.test(t)) return null;
  let count = 0;
  let last = 0;
  for (let i = t.indexOf('@'); i >= 0; i = t.indexOf('@', i + 1)) {
    let n = 0;
    for (let j = i + 1; j < t.length && t.charCodeAt(j) !== 32; j++) n = n * 10 + t.charCodeAt(j) - 48;
    // A turn after the clock stopped is not one of the solve's.
    if (n < last || n > ms) return null;
    last = n;
    count++;
  }
  return count <= MAX_MOVES ? t : null;
}

function cleanPhases(list, ms) {
  if (!Array.isArray(list) || !list.length || list.length > MAX_PHASES) return null;
  let last = 0;
  for (const t of list) {
    if (!Number.isInteger(t) || t < last || t > ms) return null;
    last = t;
  }
  return [...list];
}

const EXTRAS = {
  moves: cleanMoves,
  phases: cleanPhases,
  inspection: (t) => (Number.isInteger(t) && t >= 0 && t <= MAX_MS ? t : null),
};

// A solve as kept, or null when the value is not one. What it carries
// beside its time and cannot be read is left off and named to `lost`
// ('moves', 'phases', 'inspection'): the time itself is kept.
function cleanSolve(x, lost = null) {
  if (!x || typeof x !== 'object') return null;
  const { id, ms, penalty = '', scramble = '', at, comment = '' } = x;
  if (typeof id !== 'string' || !id || id.length > 80) return null;
  if (!Number.isInteger(ms) || ms < 0 || ms > MAX_MS) return null;
  if (!PENALTIES.includes(penalty) || typeof scramble !== 'string' || scramble.length > MAX_TEXT) return null;
  if (typeof comment !== 'string' || comment.length > MAX_TEXT) return null;
  if (!validDate(at)) return null;
  const out = { id, ms, penalty, scramble: wellFormed(scramble), at, comment: wellFormed(comment) };
  for (const key in EXTRAS) {
    if (x[key] == null || x[key] === '') continue;
    const v = EXTRAS[key](x[key], ms);
    if (v != null) out[key] = v;
    else if (lost) lost(key);
  }
  return out;
}

// A solve's moves as [{ move, t }], the form the split finder reads.
const timedMoves = (x) =>
  x && x.moves
    ? x.moves.split(' ').map((m) => {
        const at = m.lastIndexOf('@');
        return { move: m.slice(0, at), t: Number(m.slice(at + 1)) };
      })
    : [];

// The kept text of [{ move, t }] (times rounded to whole ms).
const movesText = (list) => list.map((m) => `${m.move}@${Math.max(0, Math.round(m.t))}`).join(' ');

// At most `max` UTF-16 units, cut before a character rather than through it.
function cutText(t, max) {
  if (t.length <= max) return t;
  const end = /[\uD800-\uDBFF]/.test(t[max - 1]) && /[\uDC00-\uDFFF]/.test(t[max]) ? max - 1 : max;
  return t.slice(0, end);
}

function cleanName(name, fallback) {
  const n = typeof name === 'string' ? cutText(wellFormed(name).replace(/\s+/g, ' ').trim(), MAX_NAME).trim() : '';
  return n || fallback;
}

// A comment as kept: whole characters, at most MAX_TEXT units.
const cleanComment = (text) => cutText(wellFormed(String(text)), MAX_TEXT);

export { PUZZLES, PENALTIES, MAX_MS, MAX_DATE, MAX_NAME, MAX_TEXT, MAX_PHASES, validDate, cleanSolve, cleanMoves, timedMoves, movesText, cleanName, cleanComment, cutText, wellFormed };
