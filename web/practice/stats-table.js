// The session statistics table of the timer view: single, mo3, ao5 … ao100
// (current and best, each listing its times), worst and mean.
import { DNF, formatSolve, formatTime, sessionStats } from './stats.js';
import { possible, spread, underTarget } from './spread-stats.js';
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

// The line under the table: how the times spread (median, standard
// deviation of the session and of the current ao5), where the ao5 and ao12
// in progress can still end, and the share at or under the session's target.
export function spreadText(s, targetMs) {
  if (!s.solves.length) return targetMs ? `Target ${formatTime(targetMs)}: no solves yet.` : '';
  const shown = (ms) => (ms == null ? '—' : ms === DNF ? 'DNF' : formatTime(ms, { average: true }));
  const all = spread(s.solves);
  const ao5 = spread(s.solves, 5);
  const parts = [`median ${shown(all.median)}`];
  if (all.deviation != null) parts.push(`σ ${shown(all.deviation)}${ao5.deviation != null ? ` (ao5 ${shown(ao5.deviation)})` : ''}`);
  for (const n of [5, 12]) {
    const p = possible(s.solves, n);
    if (p) parts.push(`next ao${n} ${shown(p.best)} to ${shown(p.worst)}`);
  }
  if (targetMs) {
    const u = underTarget(s.solves, targetMs);
    parts.push(`${u.count} of ${s.solves.length} (${Math.round(u.share * 100)}%) at or under ${formatTime(targetMs)}`);
  }
  return parts.join(' · ');
}
