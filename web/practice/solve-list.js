// The timer's list of times: only the rows in view are drawn, each row with
// its +2, DNF and delete buttons, and the arrow keys move along it.
import { $, button, el } from '../view/dom.js';
import { formatSolve } from './stats.js';
import { attempt, store } from './practice-store.js';
import { overlay, say } from './overlay.js';
import { recordHolders, recordMark } from './stats-detail.js';
import { deleteOne, openDetail, targetOf } from './solve-detail.js';

// The list of times draws only the rows in view (every row is one height),
// so a solve added to a history of 100,000 redraws a screenful, and every
// time can still be reached by scrolling or by the arrow keys on a row.
const ROW = 46;
const SPARE = 4;

export function renderTimes(s, st) {
  const o = overlay;
  const list = $('tvTimes');
  const n = s.solves.length;
  $('tvCount').textContent = `${n} ${n === 1 ? 'time' : 'times'}`;
  // The solve numbers' column is as wide as the longest number's digits.
  const digits = String(n).length;
  if (list.style.getPropertyValue('--tv-n-digits') !== String(digits)) list.style.setProperty('--tv-n-digits', String(digits));
  o.listed = s;
  // The solves holding a record now, marked ★ in their rows.
  o.records = recordHolders(st);
  if (!n) {
    list.replaceChildren(el('li', { className: 'muted tv-empty', textContent: 'No times in this session yet.' }));
    return;
  }
  drawRows();
}

// The rows in view of the list, from the scroll position and height kept by
// its listeners: reading them here would make the page lay out mid-change.
export function drawRows() {
  const o = overlay;
  const s = o && o.listed;
  if (!s || !s.solves.length) return;
  const list = $('tvTimes');
  const n = s.solves.length;
  const first = Math.max(0, Math.floor((o.listTop ?? 0) / ROW) - SPARE);
  const last = Math.min(n - 1, Math.ceil(((o.listTop ?? 0) + (o.listHeight || 600)) / ROW) + SPARE);
  const rows = [];
  for (let k = first; k <= last; k++) rows.push(timeRow(s, n - 1 - k, k));
  // Sets the scrolling height: the rows themselves are placed by their index.
  const end = el('li', { className: 'tv-end' });
  end.setAttribute('aria-hidden', 'true');
  end.style.top = `${n * ROW}px`;
  // A row (or its button) with the focus is drawn anew with it.
  const had = list.contains(document.activeElement) ? document.activeElement.dataset.focus : null;
  list.replaceChildren(...rows, end);
  if (had) list.querySelector(`[data-focus="${CSS.escape(had)}"]`)?.focus({ preventScroll: true });
}

// A date as toLocaleString writes it, from one formatter: toLocaleString
// makes a formatter for every call, most of the cost of drawing a row.
let dateFormat = null;
export function dateText(at) {
  const d = new Date(at);
  if (!Number.isFinite(at)) return d.toLocaleString();
  dateFormat ??= new Intl.DateTimeFormat(undefined, { year: 'numeric', month: 'numeric', day: 'numeric', hour: 'numeric', minute: 'numeric', second: 'numeric' });
  return dateFormat.format(d);
}

// Row k of the list (0 the newest) for solve i.
function timeRow(s, i, k) {
  const x = s.solves[i];
  const n = s.solves.length;
  const when = dateText(x.at);
  const mark = (p, label) => {
    const b = button(label, () => {
      const refused = attempt(() => store.setPenalty(s.id, x.id, x.penalty === p ? '' : p));
      overlay.render();
      if (refused) say(refused);
    }, { className: `btn tiny${x.penalty === p ? ' on' : ''}` });
    b.setAttribute('aria-pressed', String(x.penalty === p));
    b.dataset.focus = `${x.id}:${p}`;
    b.setAttribute('aria-label', `${label} for solve ${i + 1}`);
    return b;
  };
  const del = button('✕', () => deleteOne(targetOf(s, x)), { className: 'btn tiny' });
  del.setAttribute('aria-label', `Delete solve ${i + 1}`);
  del.dataset.focus = `${x.id}:del`;
  const li = el(
    'li',
    { className: 'tv-time', tabIndex: 0 },
    el('span', { className: 'tv-n muted', textContent: `${i + 1}.` }),
    el('span', { className: 'tv-t mono', textContent: formatSolve(x) }),
    // A cell of its own either way, so the row's buttons keep their columns.
    recordMark(overlay.records, i) ?? el('span', { className: 'tv-record' }),
    mark('+2', '+2'),
    mark('DNF', 'DNF'),
    del,
    el('div', { className: 'tv-meta small muted mono', textContent: `${x.comment ? `“${x.comment}” · ` : ''}${x.scramble || 'no scramble kept'} · ${when}` }),
  );
  li.style.top = `${k * ROW}px`;
  li.dataset.solve = x.id;
  li.dataset.focus = `${x.id}:row`;
  li.title = 'Click or Enter: the solve in full';
  li.setAttribute('aria-setsize', String(n));
  li.setAttribute('aria-posinset', String(n - k));
  return li;
}

// Up and Down (Page Up/Down, Home, End) move between listed times; the
// list scrolls to the one reached.
export function moveInList(ev) {
  const o = overlay;
  const s = o.listed;
  const n = s ? s.solves.length : 0;
  const i = s ? s.solves.lastIndexOf(s.byId.get(ev.target.dataset.solve)) : -1;
  if (i < 0) return false;
  const page = Math.max(1, Math.floor((o.listHeight || 600) / ROW) - 1);
  const k = n - 1 - i;
  const to = { ArrowDown: k + 1, ArrowUp: k - 1, PageDown: k + page, PageUp: k - page, Home: 0, End: n - 1 }[ev.key];
  if (to === undefined) return false;
  ev.preventDefault();
  const next = Math.max(0, Math.min(n - 1, to));
  const list = $('tvTimes');
  if (next * ROW < o.listTop) list.scrollTop = next * ROW;
  else if ((next + 1) * ROW > o.listTop + o.listHeight) list.scrollTop = (next + 1) * ROW - o.listHeight;
  o.listTop = list.scrollTop;
  drawRows();
  list.querySelector(`[data-solve="${CSS.escape(s.solves[n - 1 - next].id)}"]`)?.focus();
  return true;
}

// Follows the list's scroll position and height (kept, so that drawing never
// reads the layout mid-change); a click on a row opens its solve.
export function watchList(o, times) {
  o.listTop = 0;
  o.listHeight = 0;
  let drawing = 0;
  times.addEventListener('scroll', () => {
    o.listTop = times.scrollTop;
    if (!drawing) drawing = requestAnimationFrame(() => ((drawing = 0), overlay === o && drawRows()));
  });
  new ResizeObserver(([e]) => {
    if (Math.abs(e.contentRect.height - o.listHeight) < 1) return;
    o.listHeight = e.contentRect.height;
    if (overlay === o) drawRows();
  }).observe(times);
  // A click on a listed time (not on its buttons) opens its detail.
  times.addEventListener('click', (ev) => {
    const row = ev.target.closest('[data-solve]');
    if (row && !ev.target.closest('button')) openDetail(row.dataset.solve);
  });
}
