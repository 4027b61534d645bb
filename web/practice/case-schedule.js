// When each case of a set is due again, worked out from the answers the
// case record already keeps (drill times and recognition answers, each with
// its moment), so the schedule lives wherever that record goes: restarts,
// exports and imports carry it with nothing stored twice.
//
// Spaced repetition in days: a right, quick answer given when the case is
// due makes its interval grow by the case's ease; a right but slow one grows
// it a little and lowers the ease; a miss makes it due at once, starts it
// again at one day and lowers the ease. Answers before the case is due (a
// cuber drilling the whole set) never make it grow, but a miss still counts.
// "Quick" is against the cuber's own pace on that case, so a hard case is not
// judged by an easy one's times: at most a quarter slower than the median of
// the case's earlier right answers of the same kind.

const DAY = 24 * 3600 * 1000;
const START_EASE = 2.5;
const MIN_EASE = 1.3;
const LEARNED_DAYS = 6;
const SLOW = 1.25;

const median = (a) => {
  const s = [...a].sort((x, y) => x - y);
  const n = s.length;
  return n % 2 ? s[(n - 1) / 2] : (s[n / 2 - 1] + s[n / 2]) / 2;
};

// Every answer of one case, oldest first: drill times are right answers;
// recognition answers say whether they were right. Each kind is judged
// against its own earlier times.
function answersOf(times = [], recognition = []) {
  const all = [
    ...times.map((t) => ({ at: t.at, ms: t.ms, right: true, kind: 'drill' })),
    ...recognition.map((a) => ({ at: a.at, ms: a.ms, right: a.right, kind: 'recognition' })),
  ].sort((a, b) => a.at - b.at);
  const pace = { drill: [], recognition: [] };
  return all.map((a) => {
    const before = pace[a.kind];
    const grade = !a.right ? 'miss' : before.length >= 3 && a.ms > SLOW * median(before.slice(-12)) ? 'slow' : 'good';
    if (a.right) before.push(a.ms);
    return { at: a.at, grade };
  });
}

// { state: 'new' | 'learning' | 'learned' | 'due', due, days, ease } of one
// case at `now` (ms since the epoch); `due` is null for a new case.
function caseSchedule(times, recognition, now) {
  const answers = answersOf(times, recognition);
  if (!answers.length) return { state: 'new', due: null, days: 0, ease: START_EASE };
  let days = 0;
  let ease = START_EASE;
  let due = -Infinity;
  for (const { at, grade } of answers) {
    const review = at >= due;
    if (grade === 'miss') {
      days = 0;
      ease = Math.max(MIN_EASE, ease - 0.2);
      due = at;
      continue;
    }
    if (grade === 'slow') ease = Math.max(MIN_EASE, ease - 0.15);
    if (days === 0) days = 1;
    else if (review) days *= grade === 'good' ? ease : 1.2;
    if (review || due < at + days * DAY) due = at + days * DAY;
  }
  const state = now >= due ? 'due' : days >= LEARNED_DAYS ? 'learned' : 'learning';
  return { state, due, days, ease };
}

const RANK = { due: 0, learning: 1, new: 2, learned: 3 };

// The set's cases in "due first" order: the most overdue (for its interval)
// first, then those being learned by when they are due, the new ones in
// the set's order, and last the learned ones, soonest due first.
function dueFirst(ids, timesById, recognitionById, now) {
  const rows = ids.map((id, i) => ({ id, i, s: caseSchedule(timesById[id], recognitionById[id], now) }));
  const overdue = (r) => (now - r.s.due) / Math.max(1, r.s.days * DAY);
  rows.sort((a, b) => {
    const d = RANK[a.s.state] - RANK[b.s.state];
    if (d) return d;
    if (a.s.state === 'due') return overdue(b) - overdue(a) || a.i - b.i;
    if (a.s.state === 'new') return a.i - b.i;
    return a.s.due - b.s.due || a.i - b.i;
  });
  return rows.map((r) => ({ id: r.id, ...r.s }));
}

export { DAY, caseSchedule, dueFirst };
