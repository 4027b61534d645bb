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

// The values of the windows of n that end at index `from` - 1 and later,
// for trimmed averages (trimmed) or means: one window kept sorted and slid
// along, so a long history costs about n steps per solve, not a sort.
function slide(times, n, trimmed, from) {
  const out = [];
  const start = Math.max(n, from + 1);
  if (start > times.length) return out;
  const k = trimmed ? trimCount(n) : 0;
  const win = times.slice(start - n, start).sort((a, b) => a - b);
  const find = (t) => {
    let lo = 0;
    let hi = win.length;
    while (lo < hi) {
      const mid = (lo + hi) >> 1;
      if (win[mid] < t) lo = mid + 1;
      else hi = mid;
    }
    return lo;
  };
  for (let end = start; ; end++) {
    if (win[n - 1 - k] === DNF) out.push(DNF);
    else {
      let sum = 0;
      for (let i = k; i < n - k; i++) sum += win[i];
      out.push(sum / (n - 2 * k));
    }
    if (end >= times.length) break;
    win.splice(find(times[end - n]), 1);
    win.splice(find(times[end]), 0, times[end]);
  }
  return out;
}

// What the last table was made from, per session: the solves it read and,
// for every index, the running figures. A new time at the end then costs a
// few windows and a step of each running figure, not the whole history; a
// change further back recomputes from that solve on.
const lastTables = new WeakMap();

function emptyCache() {
  const rows = [['mo3', 3, false], ...SIZES.map((n) => [`ao${n}`, n, true])].map(([name, n, trimmed]) => ({ name, n, trimmed, series: [], bestUpTo: [] }));
  return { solves: [], times: [], sum: [], finished: [], worst: [], bestSingle: [], rows };
}

// Cuts every running list back to the first `from` solves.
function cut(c, from) {
  for (const list of [c.solves, c.times, c.sum, c.finished, c.worst, c.bestSingle]) list.length = Math.min(list.length, from);
  for (const r of c.rows) {
    const keep = Math.max(0, from - r.n + 1);
    r.series.length = Math.min(r.series.length, keep);
    r.bestUpTo.length = r.series.length;
  }
}

const lower = (a, b) => (a === null ? b : b === null ? a : Math.min(a, b));

// The whole table a session shows. `solves` are oldest first. With `key`
// (any object standing for the session), what the last call for that key
// worked out is reused up to the first solve that changed.
function sessionStats(solves, key = null) {
  const c = (key && lastTables.get(key)) || emptyCache();
  let from = 0;
  const m = Math.min(c.solves.length, solves.length);
  while (from < m && c.solves[from] === solves[from] && c.times[from] === effective(solves[from])) from++;
  cut(c, from);
  for (let i = from; i < solves.length; i++) {
    const t = effective(solves[i]);
    c.solves.push(solves[i]);
    c.times.push(t);
    const prev = i > 0;
    c.sum.push((prev ? c.sum[i - 1] : 0) + (t === DNF ? 0 : t));
    c.finished.push((prev ? c.finished[i - 1] : 0) + (t === DNF ? 0 : 1));
    c.worst.push(prev && c.worst[i - 1] > t ? c.worst[i - 1] : t);
    c.bestSingle.push(prev && c.bestSingle[i - 1] < t ? c.bestSingle[i - 1] : t);
  }
  for (const r of c.rows) {
    const fresh = slide(c.times, r.n, r.trimmed, r.n - 1 + r.series.length);
    for (const v of fresh) {
      r.bestUpTo.push(lower(r.bestUpTo.length ? r.bestUpTo[r.bestUpTo.length - 1] : null, v));
      r.series.push(v);
    }
  }
  if (key) lastTables.set(key, c);
  const n = solves.length;
  const finished = n ? c.finished[n - 1] : 0;
  return {
    count: n,
    // Each solve's time as counted (DNF as Infinity), oldest first; shared
    // with the next call for this session: read, never change.
    times: c.times,
    finished,
    best: n ? c.bestSingle[n - 1] : null,
    worst: n ? c.worst[n - 1] : null,
    mean: finished ? c.sum[n - 1] / finished : null,
    rows: c.rows.map((r) => ({
      name: r.name,
      n: r.n,
      current: r.series.length ? r.series[r.series.length - 1] : null,
      best: r.bestUpTo.length ? r.bestUpTo[r.bestUpTo.length - 1] : null,
      // Shared with the next call for this session: read, never change.
      series: r.series,
    })),
  };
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
// "1:02.50", "DNF", "DNF(12.34)", "12.34+" (a +2 solve whose shown time
// includes the two seconds, as the list writes it). Returns { ms, penalty }
// or null when the text is none of these.
const MAX_TYPED = 24 * 3600 * 1000;
function readSolve(text) {
  const t = String(text).trim().toUpperCase();
  if (t === 'DNF') return { ms: 0, penalty: 'DNF' };
  const dnf = /^DNF\s*\((.*)\)$/.exec(t);
  const plus = /^(.*?)\s*\+$/.exec(t);
  const core = (dnf ? dnf[1] : plus ? plus[1] : t).trim();
  const m = /^(?:(\d{1,2}):(?=\d\d(?:\.|$)))?(\d+)(?:\.(\d{1,3}))?$/.exec(core);
  if (!m) return null;
  const ms = (Number(m[1] ?? 0) * 60 + Number(m[2])) * 1000 + Math.round(Number(`0.${m[3] ?? 0}`) * 1000);
  if (!(ms > 0) || ms > MAX_TYPED) return null;
  if (dnf) return { ms, penalty: 'DNF' };
  if (plus) return ms > 2000 ? { ms: ms - 2000, penalty: '+2' } : null;
  return { ms, penalty: '' };
}

export { readSolve };
export { DNF, effective, trimCount, trimmedAverage, mean, rolling, sessionStats, formatTime, formatSolve };
