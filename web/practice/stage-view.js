// Where a session's time goes, stage by stage, under its statistics: a table
// of each stage's mean over the newest 5, 12 and 100 solves that have splits
// (moves split by the page's method, or phases timed by hand), its best, and
// its moves and turns per second, and a bar of each stage's share of the time.
import { app } from '../page/page-state.js';
import { el } from '../view/dom.js';
import { formatTime } from './stats.js';
import { stageStatistics, timeShares, WINDOWS } from './stage-stats.js';
import { solveBreakdown, stageSplits } from './solve-splits.js';

// Splits worked out once per solve and method (without the trainer's solution).
const cache = new Map();
function cachedBreakdown(N, method, x, opts) {
  const key = `${N}|${method}|${x.id}|${x.moves}`;
  if (!cache.has(key)) {
    if (cache.size > 1000) cache.clear();
    cache.set(key, solveBreakdown(N, method, x, opts));
  }
  return cache.get(key);
}

// The newest solves with splits, oldest first, at most the largest window.
function splitSolves(s) {
  const out = [];
  const most = WINDOWS[WINDOWS.length - 1];
  for (let i = s.solves.length - 1; i >= 0 && out.length < most; i--) {
    const x = s.solves[i];
    if (!x.moves && !x.phases) continue;
    const sp = stageSplits(s.puzzle, app.method, x, cachedBreakdown);
    if (sp) out.push(sp);
  }
  return out.reverse();
}

const secs = (ms) => (ms == null ? '–' : formatTime(Math.round(ms)));
const num = (x, d = 1) => (x == null ? '–' : x.toFixed(d));
const COLOURS = ['#4e79a7', '#f28e2b', '#59a14f', '#e15759', '#b07aa1', '#76b7b2', '#edc948', '#9c755f', '#bab0ac', '#ff9da7'];

export function renderStages(box, s) {
  const windows = stageStatistics(splitSolves(s));
  box.hidden = !windows.length;
  if (!windows.length) return box.replaceChildren();
  const big = windows[windows.length - 1];
  const byWindow = windows.map((w) => new Map(w.stages.map((r) => [r.name, r])));
  // Best, moves and turns per second are of the newest 100 (or fewer).
  const head = el('tr', {}, el('th', { textContent: 'stage', scope: 'col' }), ...windows.map((w) => el('th', { scope: 'col', textContent: `mean ${w.size}` })),
    ...['best', 'moves', 'TPS'].map((h) => el('th', { scope: 'col', textContent: h })));
  const rows = big.stages.map((r) =>
    el('tr', {}, el('th', { scope: 'row', textContent: r.name }), ...byWindow.map((m) => el('td', { textContent: secs(m.get(r.name)?.meanMs) })),
      el('td', { textContent: secs(r.bestMs) }), el('td', { textContent: num(r.meanMoves) }), el('td', { textContent: num(r.meanTps, 2) })));
  const table = el('table', { className: 'tv-stats tv-stage-stats', id: 'tvStageStats' },
    el('caption', { textContent: `By stage · ${big.solves} ${big.solves === 1 ? 'solve' : 'solves'} with splits` }),
    head, ...rows);
  // Where the time goes: each stage's share of the mean of the newest 12 (or fewer).
  const shares = timeShares((windows.find((w) => w.size === 12) ?? big).stages);
  const bar = el('div', { className: 'tv-stage-bar', id: 'tvStageBar', role: 'img' },
    ...shares.map((x, i) => {
      const seg = el('span', { title: `${x.name}: ${Math.round(x.share * 100)}%`, textContent: x.share >= 0.08 ? `${Math.round(x.share * 100)}%` : '' });
      seg.style.width = `${(x.share * 100).toFixed(2)}%`;
      seg.style.background = COLOURS[i % COLOURS.length];
      return seg;
    }));
  bar.setAttribute('aria-label', `Where the time goes: ${shares.map((x) => `${x.name} ${Math.round(x.share * 100)}%`).join(', ')}`);
  const key = el('div', { className: 'small muted tv-stage-key' }, ...shares.map((x, i) => {
    const dot = el('span', { className: 'tv-stage-dot' });
    dot.style.background = COLOURS[i % COLOURS.length];
    return el('span', {}, dot, ` ${x.name} `);
  }));
  box.replaceChildren(table, bar, key);
}
