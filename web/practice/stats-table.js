// The session statistics table of the timer view: single, mo3, ao5 … ao100
// (current and best, each listing its times), worst and mean.
import { formatSolve, formatTime, sessionStats } from './stats.js';
import { averageRow, markBestSingle, showAverageDetail } from './stats-detail.js';
import { el } from '../view/dom.js';

const sizeName = (N) => `${N}×${N}`;

// Fills `table` for session `s`; returns the statistics for the chart.
export function renderStats(table, s) {
  const st = sessionStats(s.solves, s);
  const avg = (ms) => formatTime(ms, { average: true });
  const tr = (cells, head = false) =>
    el('tr', {}, ...cells.map((c, i) => (head || i === 0 ? el('th', { textContent: c, scope: head ? 'col' : 'row' }) : el('td', { textContent: c }))));
  table.replaceChildren(
    el('caption', { textContent: `${s.name} · ${sizeName(s.puzzle)} · ${st.count} ${st.count === 1 ? 'solve' : 'solves'}${st.count > st.finished ? `, ${st.count - st.finished} DNF` : ''}` }),
    tr(['of', 'current', 'best'], true),
    tr(['single', s.solves.length ? formatSolve(s.solves[s.solves.length - 1]) : '—', formatTime(st.best)]),
    ...st.rows.map((r) => averageRow(table, s, st, r)),
    tr(['worst', '', formatTime(st.worst)]),
    tr(['session mean', avg(st.mean), '']),
  );
  markBestSingle(table, st);
  showAverageDetail(table, s, st);
  return st;
}
