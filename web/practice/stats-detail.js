// What the statistics show beyond their values: the times an average is
// taken over, the dropped ones in parentheses, and the records (a best
// single or average) the last solve set or each listed solve holds.
import { averageDetail, formatTime, newRecords, recordHolders } from './stats.js';
import { el } from '../view/dom.js';

// The average whose times are listed: kept while the view is redrawn, so a
// new solve shows the new window of the same average.
let chosen = { name: 'ao5', which: 'current' };

const avg = (ms) => formatTime(ms, { average: true });

// A statistics table row for average row `r`: its current and best value,
// each a button that lists its times in the table's detail line; a best the
// last solve set carries a star.
export function averageRow(table, s, st, r) {
  const fresh = newRecords(st).includes(r.name);
  const cell = (which) => {
    const value = which === 'current' ? r.current : r.best;
    if (value == null) return el('td', { textContent: avg(value) });
    const isNew = which === 'best' && fresh;
    const b = el('button', { type: 'button', className: `tv-avg${isNew ? ' tv-new-best' : ''}`, textContent: avg(value) + (isNew ? ' ★' : '') });
    b.dataset.focus = `avg:${r.name}:${which}`;
    b.setAttribute('aria-label', `${which} ${r.name} ${avg(value)}${isNew ? ', a new best' : ''}: list its times`);
    b.setAttribute('aria-pressed', String(chosen.name === r.name && chosen.which === which));
    b.addEventListener('click', () => {
      chosen = { name: r.name, which };
      for (const x of table.querySelectorAll('.tv-avg')) x.setAttribute('aria-pressed', String(x === b));
      showAverageDetail(table, s, st);
    });
    return el('td', {}, b);
  };
  return el('tr', {}, el('th', { textContent: r.name, scope: 'row' }), cell('current'), cell('best'));
}

// Stars the best single in `table` when the last solve set it.
export function markBestSingle(table, st) {
  if (!newRecords(st).includes('single')) return;
  const cell = [...table.querySelectorAll('tr')].find((tr) => tr.firstChild?.textContent === 'single')?.lastChild;
  if (!cell) return;
  cell.classList.add('tv-new-best');
  cell.textContent += ' ★';
  cell.title = 'A new best single';
}

// The chosen average's times, oldest first, in the line after `table`
// (made there the first time).
export function showAverageDetail(table, s, st) {
  let box = table.nextElementSibling;
  if (!box || !box.classList.contains('tv-avg-detail')) {
    // A long average scrolls in its two lines: focusable, so that the
    // keyboard can scroll it too.
    box = el('div', { className: 'tv-avg-detail small', tabIndex: 0 });
    box.setAttribute('role', 'region');
    box.setAttribute('aria-label', 'Times of the chosen average');
    box.setAttribute('aria-live', 'polite');
    table.after(box);
  }
  let r = st.rows.find((x) => x.name === chosen.name);
  let which = chosen.which;
  // Until the chosen average exists, the current ao5 (if any) stands in.
  if (!r || (which === 'current' ? r.current : r.best) == null) {
    r = st.rows.find((x) => x.name === 'ao5');
    which = 'current';
  }
  const end = which === 'current' ? st.count - 1 : r.bestEnd;
  const d = r.current == null ? null : averageDetail(s.solves, end, r.n);
  if (!d) {
    box.textContent = 'From five solves on, each average lists its times here (click one), the ones it drops in parentheses.';
    return;
  }
  box.replaceChildren(
    el('strong', { textContent: `${which} ${r.name} ${avg(d.value)}` }),
    el('span', { className: 'muted', textContent: ` · solves ${d.first + 1}–${d.end + 1}: ` }),
    el('span', { className: 'mono', textContent: d.text }),
  );
}

// What the last solve set, in words for the status line: "" or
// " New best single and ao5!".
export function recordsSaid(st) {
  const names = newRecords(st);
  if (!names.length) return '';
  const list = names.length === 1 ? names[0] : `${names.slice(0, -1).join(', ')} and ${names[names.length - 1]}`;
  return ` New best ${list}!`;
}

// The mark a listed solve carries when it holds a record of the session
// (its best single, or the last solve of a best average), else null.
// `holders` is recordHolders(st), made once per list.
export function recordMark(holders, index) {
  const names = holders.get(index);
  if (!names) return null;
  const m = el('span', { className: 'tv-record small', textContent: `★ best ${names.join(', ')}` });
  m.title = names.includes('single') ? 'The best single of the session' : 'The last solve of the best average';
  return m;
}

export { recordHolders };
