// Statistics of a practice session, as speedcubing competitions define them.
// A solve is { ms, penalty } with penalty '' (none), '+2' or 'DNF'; times are
// kept in whole milliseconds. A DNF counts as slower than every time, so it is
// Infinity here and "DNF" on screen.

const DNF = Infinity;
const SIZES = [5, 12, 50, 100];

// The time a solve counts for: cut to hundredths first, as a competition's
// timer shows it and the regulations record it, so every average is taken
// over the singles a person reads (12.345 s counts as 12.34 in every mean,
// never as 12.345).
function effective(solve) {
  if (solve.penalty === 'DNF') return DNF;
  const cut = Math.floor(solve.ms / 10) * 10;
  return solve.penalty === '+2' ? cut + 2000 : cut;
}

// How many of the best and of the worst times an average of n drops: 5% of
// n, rounded up, and at least one.
const trimCount = (n) => Math.max(1, Math.ceil(n * 0.05));

// Average of the given times with the best and worst trimCount(n) dropped.
// More DNFs than are dropped make the average a DNF.
function trimmedAverage(times) {
  const n = times.length;
  if (n < 3) return null;
  const k = trimCount(n);
  const sorted = [...times].sort((a, b) => a - b);
  if (sorted[n - 1 - k] === DNF) return DNF;
  const kept = sorted.slice(k, n - k);
  return kept.reduce((a, t) => a + t, 0) / kept.length;
}

// A plain mean (mean of 3): one DNF makes it a DNF.
function mean(times) {
  if (!times.length) return null;
  if (times.includes(DNF)) return DNF;
  return times.reduce((a, t) => a + t, 0) / times.length;
}

// Every window of n consecutive solves, oldest first: its value.
function rolling(times, n, of) {
  const out = [];
  for (let i = n; i <= times.length; i++) out.push(of(times.slice(i - n, i)));
  return out;
}

// The smallest value and the first place it is at (Math.min(...values)
// overflows the call stack past a few hundred thousand values).
function lowest(values) {
  let at = -1;
  for (let i = 0; i < values.length; i++) if (at < 0 || values[i] < values[at]) at = i;
  return at < 0 ? { value: null, at: -1 } : { value: values[at], at };
}

// lowest(values), where the first `keep` values are as they were when
// their lowest was `was`: while that one is among them, only the values
// after them are looked at (an earlier equal value wins, as in lowest).
function lowestAfter(values, keep, was) {
  if (!was || was.at < 0 || was.at >= keep) return lowest(values);
  let at = was.at;
  for (let i = keep; i < values.length; i++) if (values[i] < values[at]) at = i;
  return { value: values[at], at };
}

// The first index in sorted `a` whose value is not below `t`.
function lowerBound(a, t) {
  let lo = 0;
  let hi = a.length;
  while (lo < hi) {
    const mid = (lo + hi) >> 1;
    if (a[mid] < t) lo = mid + 1;
    else hi = mid;
  }
  return lo;
}

// trimmedAverage over every window of n that ends at `firstEnd` or later,
// oldest first, with one sorted copy of the window kept as it slides: a
// session of 100,000 solves costs a few milliseconds for ao100 instead of a
// sort per window.
function rollingTrimmed(times, n, firstEnd = n - 1) {
  firstEnd = Math.max(firstEnd, n - 1);
  if (n < 3 || firstEnd >= times.length) return new Float64Array(0);
  const k = trimCount(n);
  const win = Float64Array.from(times.slice(firstEnd - n + 1, firstEnd + 1)).sort();
  const out = new Float64Array(times.length - firstEnd);
  // The finite times of the window add up to `total` (whole milliseconds,
  // so it stays exact); the kept ones are that less the k at each end.
  let total = 0;
  for (const t of win) if (t !== DNF) total += t;
  for (let end = firstEnd; ; ) {
    if (win[n - 1 - k] === DNF) out[end - firstEnd] = DNF;
    else {
      let sum = total;
      for (let i = 0; i < k; i++) sum -= win[i] + (win[n - 1 - i] === DNF ? 0 : win[n - 1 - i]);
      out[end - firstEnd] = sum / (n - 2 * k);
    }
    if (++end >= times.length) break;
    if (times[end - n] !== DNF) total -= times[end - n];
    if (times[end] !== DNF) total += times[end];
    // The oldest time leaves and the newest comes in: the slots between
    // the two places shift by one.
    const t = times[end];
    let at = lowerBound(win, times[end - n]);
    while (at > 0 && win[at - 1] > t) {
      win[at] = win[at - 1];
      at--;
    }
    while (at < n - 1 && win[at + 1] < t) {
      win[at] = win[at + 1];
      at++;
    }
    win[at] = t;
  }
  return out;
}

// mean over every window of n that ends at `firstEnd` or later: a running
// sum (whole milliseconds, so it stays exact) and a count of DNFs in it.
function rollingMean(times, n, firstEnd = n - 1) {
  firstEnd = Math.max(firstEnd, n - 1);
  if (firstEnd >= times.length) return new Float64Array(0);
  const out = new Float64Array(times.length - firstEnd);
  let sum = 0;
  let dnfs = 0;
  const take = (t, sign) => {
    if (t === DNF) dnfs += sign;
    else sum += sign * t;
  };
  for (let i = firstEnd - n + 1; i < times.length; i++) {
    take(times[i], 1);
    if (i >= firstEnd + 1) take(times[i - n], -1);
    if (i >= firstEnd) out[i - firstEnd] = dnfs ? DNF : sum / n;
  }
  return out;
}

// The last table made for each session (or, without one, each list of
// solves): the view asks again after every change, and most changes (a solve
// added, a penalty near the end) leave most windows as they were.
const made = new WeakMap();

// A block of numbers of at least `n`, `buf` itself while it is big enough,
// else one with room for an eighth more, holding `buf`'s first `keep`. A session of 100,000
// solves would otherwise take six fresh blocks of 800 KB for every solve
// added, and the first writes to fresh memory cost more than the sums.
function room(buf, n, keep) {
  if (buf && buf.length >= n) return buf;
  const bigger = new Float64Array(Math.ceil(n * 1.125) + 64);
  if (buf && keep) bigger.set(buf.subarray(0, keep));
  return bigger;
}

// How many of `solves` from the first still have the effective time in
// `times` (up to `upto`). A loop of its own, the one a session of 100,000
// runs through at every change: kept apart from the rarer work on what
// changed, so that a first change of a new kind leaves it compiled.
function unchanged(solves, times, upto) {
  let i = 0;
  while (i < upto && times[i] === effective(solves[i])) i++;
  return i;
}

function takeTime(sums, t) {
  if (sums.worst === null || t > sums.worst) sums.worst = t;
  if (t !== DNF) {
    sums.finished++;
    sums.total += t;
  }
}

function dropTime(sums, t) {
  if (t === sums.worst) sums.worstLeft = true;
  if (t !== DNF) {
    sums.finished--;
    sums.total -= t;
  }
}

// The whole table a session shows. `solves` are oldest first. Each row's
// `series[j]` is the average of the window that ends at solve j + n - 1;
// `bestEnd` is the solve that ends the first window with the best value.
// `times` are the solves' effective times. Series and times are
// Float64Arrays, views of blocks kept for the next table of the same list:
// a table holds until the next one of its list is made, which the view
// does for every change.
function sessionStats(solves, key = solves) {
  const n = solves.length;
  // Windows that end before the first time that changed since the last
  // table of this list are taken from it (the list may have been changed
  // in place: a penalty, a solve added or taken away).
  const before = made.get(key);
  const oldCount = before ? before.times.length : 0;
  const keepTimes = Math.min(oldCount, n);
  const timesBuf = room(before && before.blocks.times, n, keepTimes);
  // The count, sum and worst of the finished times follow the times that
  // change (the sums are of whole milliseconds, so exact in any order); the
  // worst is looked for again only when a time as slow leaves.
  const sums = { finished: before ? before.finished : 0, total: before ? before.blocks.total : 0, worst: before ? before.worst : null, worstLeft: false };
  const same = unchanged(solves, timesBuf, keepTimes);
  for (let i = same; i < n; i++) {
    if (i < keepTimes) dropTime(sums, timesBuf[i]);
    timesBuf[i] = effective(solves[i]);
    takeTime(sums, timesBuf[i]);
  }
  for (let i = n; i < oldCount; i++) dropTime(sums, timesBuf[i]); // the list got shorter
  let { finished, total, worst } = sums;
  const times = timesBuf.subarray(0, n);
  if (sums.worstLeft) {
    worst = null;
    for (let i = 0; i < n; i++) if (worst === null || times[i] > worst) worst = times[i];
  }
  const blocks = { times: timesBuf, rows: {}, total };
  const rows = [];
  const add = (name, size, roll) => {
    const old = before ? before.rows.find((r) => r.name === name) : null;
    const keep = old ? Math.min(Math.max(0, same - size + 1), old.series.length) : 0;
    const fresh = roll(times, size, size - 1 + keep);
    const buf = room(before && before.blocks.rows[name], keep + fresh.length, keep);
    buf.set(fresh, keep);
    blocks.rows[name] = buf;
    const series = buf.subarray(0, keep + fresh.length);
    const top = lowestAfter(series, keep, old ? { value: old.best, at: old.bestEnd < 0 ? -1 : old.bestEnd - size + 1 } : null);
    rows.push({ name, n: size, current: series.length ? series[series.length - 1] : null, best: top.value, bestEnd: top.at < 0 ? -1 : top.at + size - 1, series });
  };
  add('mo3', 3, rollingMean);
  for (const size of SIZES) add(`ao${size}`, size, rollingTrimmed);
  const single = lowestAfter(times, same, before ? { value: before.best, at: before.bestAt } : null);
  const st = {
    count: n,
    finished,
    best: single.value,
    bestAt: single.at,
    worst,
    mean: finished ? total / finished : null,
    rows,
    times,
  };
  // Not enumerable: a table compares equal to one made afresh.
  Object.defineProperty(st, 'blocks', { value: blocks });
  made.set(key, st);
  return st;
}

// Which times of the window of `n` solves ending at solve `end` an average
// drops, the way timers list them: "12.34, (10.11), 13.00, (DNF), 12.80".
// The best and the worst trimCount(n) are dropped (a mean of 3 drops
// nothing); of equal times the earliest is dropped.
function averageDetail(solves, end, n, { trim = n !== 3 } = {}) {
  if (end < n - 1 || end >= solves.length) return null;
  const first = end - n + 1;
  const window = solves.slice(first, end + 1);
  const times = window.map(effective);
  const dropped = new Set();
  if (trim) {
    const k = trimCount(n);
    const order = times.map((t, i) => i).sort((a, b) => times[a] - times[b] || a - b);
    for (const i of order.slice(0, k)) dropped.add(i);
    // The worst k: of equal times, the earliest again.
    const worst = times.map((t, i) => i).sort((a, b) => times[b] - times[a] || a - b);
    for (const i of worst.filter((i) => !dropped.has(i)).slice(0, k)) dropped.add(i);
  }
  const items = window.map((solve, i) => ({ index: first + i, solve, dropped: dropped.has(i) }));
  const value = trim ? trimmedAverage(times) : mean(times);
  const text = items.map((x) => (x.dropped ? `(${formatSolve(x.solve)})` : formatSolve(x.solve))).join(', ');
  return { first, end, n, value, items, text };
}

// What the last solve set: a new best single and new best averages, each
// better than every one before it in the session (the first of each is no
// record: there was nothing to beat). From sessionStats' result.
function newRecords(st) {
  const out = [];
  const last = st.count - 1;
  if (st.count > 1 && st.bestAt === last && st.best !== DNF) out.push('single');
  for (const r of st.rows) if (r.series.length > 1 && r.bestEnd === last && r.best !== DNF) out.push(r.name);
  return out;
}

// The records each solve holds now: the session's best single and the end
// of each best average, as a map from solve index to names ('single',
// 'ao5', …), for marking the list.
function recordHolders(st) {
  const at = new Map();
  const mark = (i, name) => {
    if (i < 0) return;
    if (!at.has(i)) at.set(i, []);
    at.get(i).push(name);
  };
  if (st.best !== null && st.best !== DNF) mark(st.bestAt, 'single');
  for (const r of st.rows) if (r.best !== null && r.best !== DNF) mark(r.bestEnd, r.name);
  return at;
}

// Singles are cut to hundredths and averages rounded to them, the way
// competitions report them; both read m:ss.cc from one minute on.
function formatTime(ms, { average = false } = {}) {
  if (ms == null) return '—';
  if (ms === DNF) return 'DNF';
  const cs = average ? Math.round(ms / 10) : Math.floor(ms / 10);
  const s = Math.floor(cs / 100);
  const frac = String(cs % 100).padStart(2, '0');
  if (s < 60) return `${s}.${frac}`;
  return `${Math.floor(s / 60)}:${String(s % 60).padStart(2, '0')}.${frac}`;
}

// A solve as listed: its time with the penalty shown the usual way. A DNF
// typed in without a time is just "DNF".
function formatSolve(solve) {
  if (solve.penalty === 'DNF') return solve.ms ? `DNF(${formatTime(solve.ms)})` : 'DNF';
  if (solve.penalty === '+2') return `${formatTime(solve.ms + 2000)}+`;
  return formatTime(solve.ms);
}

// A time typed in (from a hardware timer) as the list shows one: "12.34",
// "1:02.50", "1:02:03.50", "DNF", "DNF(12.34)", "12.34+" (a +2 solve whose
// shown time includes the two seconds, as the list writes it); a decimal
// comma ("12,34") is read as a point. Returns { solve: { ms, penalty } }, or
// { error } naming what is wrong when the text is none of these: a clock
// field out of range is refused, never carried into the next.
const MAX_TYPED = 24 * 3600 * 1000;
function readTyped(text) {
  const t = String(text).trim().toUpperCase();
  if (t === 'DNF') return { solve: { ms: 0, penalty: 'DNF' } };
  const dnf = /^DNF\s*\((.*)\)$/.exec(t);
  const plus = /^(.*?)\s*\+$/.exec(t);
  let core = (dnf ? dnf[1] : plus ? plus[1] : t).trim();
  if (!core.includes('.') && /^[\d:]*\d,\d{1,3}$/.test(core)) core = core.replace(',', '.');
  const m = /^(?:(\d{1,2}):(?=\d\d:))?(?:(\d+):(?=\d\d(?:\.|$)))?(\d+)(?:\.(\d{1,3}))?$/.exec(core);
  if (!m) return { error: null };
  const [, h, min, sec, frac] = m;
  if (h != null && Number(min) >= 60) return { error: `the minutes (${min}) must be under 60 when hours are given` };
  if (min != null && Number(sec) >= 60) return { error: `the seconds (${sec}) must be under 60 when minutes are given` };
  const ms = ((Number(h ?? 0) * 60 + Number(min ?? 0)) * 60 + Number(sec)) * 1000 + Math.round(Number(`0.${frac ?? 0}`) * 1000);
  if (!(ms > 0)) return { error: 'a time must be more than 0' };
  if (ms > MAX_TYPED) return { error: 'a time must be under a day' };
  if (dnf) return { solve: { ms, penalty: 'DNF' } };
  if (plus) return ms > 2000 ? { solve: { ms: ms - 2000, penalty: '+2' } } : { error: 'a +2 time includes its two seconds, so it must be more than 2.00' };
  return { solve: { ms, penalty: '' } };
}

const readSolve = (text) => readTyped(text).solve ?? null;

export { DNF, effective, trimCount, trimmedAverage, mean, rolling, rollingTrimmed, rollingMean, sessionStats, averageDetail, newRecords, recordHolders, formatTime, formatSolve, readSolve, readTyped };
