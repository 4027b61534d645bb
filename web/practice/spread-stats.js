// The figures cubers look for beside the averages: how much the times
// spread (standard deviation, median), where the average in progress can
// still end (best and worst possible), and how often a target is beaten.
// Every single counts as the competition regulations count it: cut to
// hundredths, +2 included, a DNF slower than any time (stats.js).
import { DNF, effective, trimCount, trimmedAverage } from './stats.js';

// Standard deviation of the times that count, over all of them (not a
// sample's estimate); null with fewer than two, DNF where a DNF is among
// the times that count.
function deviation(times) {
  if (times.length < 2) return null;
  if (times.includes(DNF)) return DNF;
  const m = times.reduce((a, t) => a + t, 0) / times.length;
  return Math.sqrt(times.reduce((a, t) => a + (t - m) * (t - m), 0) / times.length);
}

// The median single, DNFs counted as the slowest: DNF when half or more are.
function median(times) {
  if (!times.length) return null;
  const s = [...times].sort((a, b) => a - b);
  const n = s.length;
  return n % 2 ? s[(n - 1) / 2] : s[n / 2 - 1] === DNF || s[n / 2] === DNF ? DNF : (s[n / 2 - 1] + s[n / 2]) / 2;
}

// A session's spread: the deviation of its times (DNFs left out: a session
// goes on past a DNF), its median, and per average of n the deviation of the
// times that average counts (the trimmed ones dropped, as it drops them).
function spread(solves, n = null) {
  const all = solves.map(effective);
  if (n == null) return { deviation: deviation(all.filter((t) => t !== DNF)), median: median(all) };
  const last = all.slice(-n);
  if (last.length < n) return { deviation: null, median: null };
  const k = n === 3 ? 0 : trimCount(n);
  const kept = [...last].sort((a, b) => a - b).slice(k, n - k);
  return { deviation: deviation(kept), median: median(last) };
}

// The average of n that the next solve completes: its best possible value
// (the next solve the best of all) and its worst (a DNF). Null until n - 1
// solves are there. A mean of 3 drops nothing, so its best needs a time:
// 0 stands for the fastest one possible.
function possible(solves, n) {
  const last = solves.slice(-(n - 1)).map(effective);
  if (last.length < n - 1) return null;
  const avg = (times) => (n === 3 ? (times.includes(DNF) ? DNF : times.reduce((a, t) => a + t, 0) / n) : trimmedAverage(times));
  return { best: avg([...last, 0]), worst: avg([...last, DNF]) };
}

// How many solves beat the target (at or under it, as the timer shows the
// time), and their share of the session.
function underTarget(solves, targetMs) {
  if (!solves.length || !(targetMs > 0)) return { count: 0, share: null };
  const count = solves.filter((x) => effective(x) <= targetMs).length;
  return { count, share: count / solves.length };
}

export { deviation, median, spread, possible, underTarget };
