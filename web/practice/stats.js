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

const best = (values) => (values.length ? Math.min(...values) : null);

// The whole table a session shows. `solves` are oldest first.
function sessionStats(solves) {
  const times = solves.map(effective);
  const rows = [];
  const add = (name, n, of) => {
    const all = rolling(times, n, of);
    rows.push({ name, n, current: all.length ? all[all.length - 1] : null, best: best(all), series: all });
  };
  add('mo3', 3, mean);
  for (const n of SIZES) add(`ao${n}`, n, trimmedAverage);
  const finished = times.filter((t) => t !== DNF);
  return {
    count: times.length,
    finished: finished.length,
    best: best(times),
    worst: times.length ? Math.max(...times) : null,
    mean: finished.length ? finished.reduce((a, t) => a + t, 0) / finished.length : null,
    rows,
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

// A solve as listed: its time with the penalty shown the usual way.
function formatSolve(solve) {
  if (solve.penalty === 'DNF') return `DNF(${formatTime(solve.ms)})`;
  if (solve.penalty === '+2') return `${formatTime(solve.ms + 2000)}+`;
  return formatTime(solve.ms);
}

export { DNF, effective, trimCount, trimmedAverage, mean, rolling, sessionStats, formatTime, formatSolve };
