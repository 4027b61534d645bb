// Where a session's time goes, stage by stage: over the newest 5, 12 and 100
// solves that carry splits, the mean and the best of each stage's time, moves
// and turns per second. A stage's figures come only from solves that reached
// it; a DNF's splits are its own and count like any (the time it took to get
// there is real, it just did not finish), but a solve with no splits is not
// one of the window's solves at all.
//
// A solve here is { penalty, splits: [{ name, ms, moves? }] } in the order
// the stages were done; `moves` is absent for splits timed by hand.

const WINDOWS = [5, 12, 100];

const meanOf = (a) => (a.length ? a.reduce((x, y) => x + y, 0) / a.length : null);
const bestOf = (a, better) => (a.length ? a.reduce((x, y) => (better(y, x) ? y : x)) : null);
const lower = (a, b) => a < b;
const higher = (a, b) => a > b;

// One window's rows: a row per stage name, in the order they first appear.
function stageRows(solves) {
  const names = [];
  const by = new Map();
  for (const solve of solves)
    for (const st of solve.splits) {
      if (!by.has(st.name)) {
        names.push(st.name);
        by.set(st.name, { ms: [], moves: [], tps: [] });
      }
      const row = by.get(st.name);
      row.ms.push(st.ms);
      if (Number.isFinite(st.moves)) {
        row.moves.push(st.moves);
        if (st.ms > 0) row.tps.push((st.moves * 1000) / st.ms);
      }
    }
  return names.map((name) => {
    const { ms, moves, tps } = by.get(name);
    return {
      name,
      count: ms.length,
      meanMs: meanOf(ms),
      bestMs: bestOf(ms, lower),
      meanMoves: meanOf(moves),
      bestMoves: bestOf(moves, lower),
      meanTps: meanOf(tps),
      bestTps: bestOf(tps, higher),
    };
  });
}

// `solves` oldest first, as a session keeps them. Answers
// [{ size, solves, stages: rows }] for each window that has any solve with
// splits; `solves` is how many the window holds (fewer than its size while
// the session is young).
function stageStatistics(solves, windows = WINDOWS) {
  const split = solves.filter((s) => Array.isArray(s.splits) && s.splits.length);
  return windows
    .filter(() => split.length)
    .map((size) => {
      const last = split.slice(-size);
      return { size, solves: last.length, stages: stageRows(last) };
    });
}

// The share of each stage in the mean time of the window's solves, for a
// stacked chart: [{ name, ms, share }], shares adding up to 1.
function timeShares(rows) {
  const total = rows.reduce((n, r) => n + (r.meanMs ?? 0), 0);
  return rows.map((r) => ({ name: r.name, ms: r.meanMs ?? 0, share: total > 0 ? (r.meanMs ?? 0) / total : 0 }));
}

export { WINDOWS, stageStatistics, timeShares };
