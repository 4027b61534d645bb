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

// A solve as kept, or null when the value is not one.
function cleanSolve(x) {
  if (!x || typeof x !== 'object') return null;
  const { id, ms, penalty = '', scramble = '', at, comment = '' } = x;
  if (typeof id !== 'string' || !id || id.length > 80) return null;
  if (!Number.isInteger(ms) || ms < 0 || ms > MAX_MS) return null;
  if (!PENALTIES.includes(penalty) || typeof scramble !== 'string' || scramble.length > MAX_TEXT) return null;
  if (typeof comment !== 'string' || comment.length > MAX_TEXT) return null;
  if (!validDate(at)) return null;
  return { id, ms, penalty, scramble: wellFormed(scramble), at, comment: wellFormed(comment) };
}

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

export { PUZZLES, PENALTIES, MAX_MS, MAX_DATE, MAX_NAME, MAX_TEXT, validDate, cleanSolve, cleanName, cleanComment, cutText, wellFormed };
