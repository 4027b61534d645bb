// Per-case drill times as pure functions: what the drill shows beside a
// case, and which case it deals next. A record is { ms, at } (whole
// milliseconds, the time the attempt ended); the times of a case are kept
// oldest first. Below them, the recognition drill's answers.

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
// The recognition drill's answers are kept per case in the practice store's
// case record ({ ms, at, right }, oldest first, at most 200 per case). A
// wrong answer is kept too (it counts against the case), but only right
// ones make the times: recognising a case is knowing it.

// The stats of a case's answers: caseStats of the right ones, and how many
// were answered in all.
function recognitionStats(answers = []) {
  return { ...caseStats(answers.filter((a) => a.right)), answered: answers.length };
}

export { recognitionStats };
