// The timer view: a fresh scramble for every solve, the clock, the
// session's statistics, chart and times (penalties, deletion, undo), the
// sessions of each puzzle, export and import; and the full solve, which
// walks its scramble in the solve view before the timer times it.
import { drawCube } from '../view/cube-canvas.js';
import { app } from '../view/page-state.js';
import { nextScramble, yieldToFrame } from '../scramble/scrambler.js';
import { heldSolved, holdWords, scrambledFrom } from '../scramble/hold.js';
import * as solveView from '../view/solve-view.js';
import { $, button, el, inTyping } from '../view/dom.js';
import { createTimer } from './timer.js';
import { formatSolve, readSolve } from './stats.js';
import { attempt, settings, store, storeProblems } from './practice-store.js';
import { clickedBackToPad, closeOverlay, openOverlay, overlay, pressTimer, showTimerFace, startLoop } from './overlay.js';
import { renderStats } from './stats-table.js';
import { recordHolders, recordMark, recordsSaid } from './stats-detail.js';
import { renderChart } from './time-chart.js';
import { exportSessions, importSessions } from './session-io.js';
import { stackmatControls } from './stackmat-view.js'; // Stackmat

const sizeName = (N) => `${N}×${N}`;

// A new scramble for the puzzle; every solve gets its own, through the
// page's one scramble source.
export const freshScramble = (N) => [...nextScramble(N).moves];

// The scramble a full solve turned in and no time has used yet: the timer
// opened from the drawer times that one, not another.
let pendingScramble = null;

export function openTimer(N, scramble) {
  if (!scramble && pendingScramble && pendingScramble.N === N) scramble = pendingScramble.moves;
  solveView.stop();
  const session = store.currentSession(N);
  const root = el('div', { id: 'timerView', className: 'tv' });
  root.setAttribute('role', 'dialog');
  root.setAttribute('aria-modal', 'true');
  root.setAttribute('aria-label', `Timer, ${sizeName(N)}`);
  const o = {
    kind: 'timer',
    root,
    N,
    sessionId: session.id,
    scramble: scramble || freshScramble(N),
    timer: createTimer({ now: () => performance.now(), inspection: settings.inspection }),
    loop: 0,
    lastShown: '',
    finish: finishSolve,
    keys: timerKeys,
    escape: closeDetail,
    // While a solve's detail is open, Tab stays in it.
    tabRoot: () => (o.detailId ? $('tvDetail') : null),
    detailId: null,
  };
  buildTimerView(o);
  openOverlay(o);
  renderTimerView();
  // The date formatter takes a while to make the first time: made while the
  // page is idle, not by the first time listed.
  if (!dateFormat) (globalThis.requestIdleCallback ?? setTimeout)(() => dateText(0));
  startLoop();
  root.querySelector('.tv-pad').focus();
  if (store.open && storeProblems()) say(storeProblems());
}

// Plain Z as well as Ctrl+Z: in the desktop app Ctrl+Z belongs to the Edit
// menu and never reaches the page. Enter in the name field keeps the name,
// in the typed time adds it, in the comment keeps it. For the last solve
// (or the one whose detail is open): 2 gives or takes back a +2, D a DNF,
// Delete deletes it; T goes to the typed time; Enter on a listed time
// opens its detail. None of them is Space, Escape, R or N, which time and
// drill.
function timerKeys(ev) {
  const t = ev.target;
  if (t === $('tvName') || t === $('tvComment')) {
    if (ev.key === 'Enter') t.blur();
    return;
  }
  if (t === $('tvTyped')) {
    if (ev.key === 'Enter') {
      ev.preventDefault();
      addTyped();
    }
    return;
  }
  // Not while a start is armed or the inspection runs: those keys are the clock's business.
  if (inTyping(t) || ev.ctrlKey || ev.metaKey || ev.altKey || overlay.timer.busy) return;
  const k = ev.key.toLowerCase();
  if (t.dataset && t.dataset.solve && moveInList(ev)) return;
  if (ev.key === 'Enter' && t.dataset && t.dataset.solve) {
    ev.preventDefault();
    openDetail(t.dataset.solve);
  } else if (k === 'z' && !ev.shiftKey) {
    ev.preventDefault();
    undo();
  } else if (ev.key === '2' || k === 'd') {
    ev.preventDefault();
    penaltyFor(keyTarget(), ev.key === '2' ? '+2' : 'DNF');
  } else if (ev.key === 'Delete') {
    ev.preventDefault();
    deleteOne(keyTarget());
  } else if (k === 't') {
    ev.preventDefault();
    $('tvTyped').focus();
  }
}

// The solve the keys act on: the one whose detail is open, else the newest.
function keyTarget() {
  const s = store.get(overlay.sessionId);
  if (!s || !s.solves.length) return null;
  const x = overlay.detailId ? s.byId.get(overlay.detailId) : s.solves[s.solves.length - 1];
  return x ? targetOf(s, x) : null;
}

function targetOf(s, x) {
  return { s, x, n: s.solves.lastIndexOf(x) + 1 }; // from the end: most often a recent solve
}

function penaltyFor(t, p) {
  if (!t) return say('No time in this session yet.');
  const next = t.x.penalty === p ? '' : p;
  const refused = attempt(() => store.setPenalty(t.s.id, t.x.id, next));
  renderTimerView();
  if (refused) return say(refused);
  const now = store.get(t.s.id)?.byId.get(t.x.id);
  say(`Solve ${t.n}: ${next ? `${next} given` : `${p} taken back`}, now ${now ? formatSolve(now) : ''}. Z undoes it.`);
}

function deleteOne(t) {
  if (!t) return say('No time in this session yet.');
  const refused = attempt(() => store.deleteSolve(t.s.id, t.x.id));
  if (overlay.detailId === t.x.id) closeDetail();
  renderTimerView();
  say(refused ?? `Deleted solve ${t.n} (${formatSolve(t.x)}). Z or Undo brings it back.`);
}

// A time typed in instead of timed (a hardware timer's): it takes the
// scramble shown, as a timed solve does, and counts in every statistic.
function addTyped() {
  const box = $('tvTyped');
  const r = readSolve(box.value);
  if (!r) {
    say(`"${box.value.trim()}" is not a time: type it as 12.34, 1:02.50, DNF or 12.34+ (a +2 solve shown with its two seconds).`);
    return;
  }
  box.value = '';
  finishSolve(r);
  box.focus();
}

// --- A solve in full ---------------------------------------------------------------

function openDetail(id) {
  overlay.detailId = id;
  renderDetail();
  $('tvDetail').focus();
}

// Escape closes the detail first; true when it did.
function closeDetail() {
  const o = overlay;
  if (!o || o.kind !== 'timer' || !o.detailId) return false;
  const id = o.detailId;
  if (document.activeElement === $('tvComment')) $('tvComment').blur(); // keeps what was typed
  o.detailId = null;
  $('tvDetail').hidden = true;
  const row = o.root.querySelector(`[data-solve="${CSS.escape(id)}"]`);
  (row ?? o.root.querySelector('.tv-pad')).focus();
  return true;
}

function renderDetail() {
  const o = overlay;
  const box = $('tvDetail');
  const s = store.get(o.sessionId);
  const x = s && o.detailId ? s.byId.get(o.detailId) : null;
  if (!x) {
    o.detailId = null;
    box.hidden = true;
    return;
  }
  const t = targetOf(s, x);
  const n = t.n;
  const had = box.contains(document.activeElement) ? document.activeElement.id || null : null;
  const row = (name, value, cls = '') => [el('dt', { textContent: name }), el('dd', { className: cls, textContent: value })];
  const comment = el('input', { id: 'tvComment', className: 'tv-name', maxLength: 2000, autocomplete: 'off', value: x.comment ?? '' });
  comment.addEventListener('change', () => {
    const refused = attempt(() => store.setComment(s.id, x.id, comment.value));
    say(refused ?? `Comment kept for solve ${n}.`);
    // The detail stays as it is: the comment is kept when Tab leaves the
    // field, and drawing the detail anew then would drop the focus out of it.
    o.keepDetail = true;
    try {
      renderTimerView();
    } finally {
      o.keepDetail = false;
    }
  });
  const canvas = el('canvas', { className: 'tv-cube', id: 'tvDetailCube' });
  const moves = x.scramble ? x.scramble.split(/\s+/).filter(Boolean) : [];
  let state = null;
  try {
    // The stored scramble is read as the timer showed it: in competition hold.
    state = moves.length ? scrambledFrom(s.puzzle, moves) : null;
  } catch {
    // A scramble from another timer in a notation this page does not turn.
  }
  canvas.setAttribute('aria-label', state ? `The cube scrambled for solve ${n}, unfolded` : 'No picture');
  const pen = (p, label) => {
    const b = button(label, () => penaltyFor(t, p), { className: `btn tiny${x.penalty === p ? ' on' : ''}`, id: p === '+2' ? 'tvDetailPlus2' : 'tvDetailDnf' });
    b.setAttribute('aria-pressed', String(x.penalty === p));
    return b;
  };
  box.replaceChildren(
    el('div', { className: 'tv-times-head' },
      el('h3', { className: 'label', id: 'tvDetailTitle', textContent: `Solve ${n} of ${s.solves.length}` }),
      button('← List', closeDetail, { id: 'tvDetailBack', title: 'Back to the list (Escape)', className: 'btn tiny' })),
    el('dl', { className: 'tv-detail-facts' },
      ...row('Time', formatSolve(x), 'mono tv-detail-time'),
      ...row('Penalty', x.penalty || 'none'),
      ...row('Date', new Date(x.at).toLocaleString()),
      ...row('Scramble', x.scramble || 'no scramble kept', 'mono')),
    el('label', { className: 'tv-field' }, 'Comment ', comment),
    el('div', { className: 'row' }, pen('+2', '+2 (2)'), pen('DNF', 'DNF (D)'), button('Delete (Del)', () => deleteOne(t), { className: 'btn tiny', id: 'tvDetailDelete' })),
    state ? canvas : el('p', { className: 'small muted', textContent: moves.length ? 'This scramble is not in a notation the page turns, so there is no picture.' : 'No scramble was kept with this time.' }),
  );
  box.setAttribute('aria-labelledby', 'tvDetailTitle');
  box.hidden = false;
  // A control of the detail that had the focus has it again, drawn anew.
  if (had && !box.contains(document.activeElement)) (document.getElementById(had) ?? box).focus({ preventScroll: true });
  if (state) requestAnimationFrame(() => canvas.isConnected && drawCube(canvas, s.puzzle, state));
}


function buildTimerView(o) {
  const sessionSel = el('select', { id: 'tvSession', className: 'tv-select' });
  sessionSel.setAttribute('aria-label', 'Session');
  sessionSel.addEventListener('change', () => {
    const s = store.get(sessionSel.value);
    if (!s) return;
    store.setCurrent(s.puzzle, s.id);
    o.sessionId = s.id;
    if (s.puzzle !== o.N) {
      o.N = s.puzzle;
      o.scramble = freshScramble(o.N);
    }
    renderTimerView();
  });
  const name = el('input', { id: 'tvName', className: 'tv-name', maxLength: 60, autocomplete: 'off', spellcheck: false });
  name.addEventListener('change', () => {
    const refused = attempt(() => store.renameSession(o.sessionId, name.value));
    renderTimerView();
    if (refused) say(refused);
  });
  const inspection = el('input', { type: 'checkbox', id: 'tvInspection', checked: settings.inspection });
  inspection.addEventListener('change', () => {
    settings.inspection = inspection.checked;
    settings.save();
    o.timer.setInspection(inspection.checked);
    renderTimerView();
  });
  const sound = el('input', { type: 'checkbox', id: 'tvSound', checked: settings.sound });
  sound.addEventListener('change', () => {
    settings.sound = sound.checked;
    settings.save();
  });
  const file = el('input', { type: 'file', id: 'tvImportFile', accept: '.json,.csv,application/json,text/csv', hidden: true });
  clickedBackToPad(inspection, o.root);
  clickedBackToPad(sound, o.root);
  const stackmat = stackmatControls(); // Stackmat
  clickedBackToPad(stackmat.box, o.root); // Stackmat
  file.addEventListener('change', async () => {
    const said = await importSessions(file, say);
    if (said == null) return;
    renderTimerView();
    say(said);
  });

  const head = el(
    'div',
    { className: 'tv-head tv-aside' },
    button('← Back', closeOverlay, { id: 'tvBack', title: 'Back to the page (Escape)' }),
    el('h2', { id: 'tvTitle' }),
    el('label', { className: 'tv-field' }, 'Session ', sessionSel),
    el('label', { className: 'tv-field' }, 'Name ', name),
    button('New session', newSession, { id: 'tvNew', title: 'Start a new session for this puzzle' }),
    button('Delete', deleteSession, { id: 'tvDelete' }),
    el('span', { className: 'spacer' }),
    el('label', { className: 'tv-check' }, inspection, ' 15 s inspection'),
    el('label', { className: 'tv-check' }, sound, ' Sound'),
    el('label', { className: 'tv-check', title: 'A Stackmat plugged into the sound input times your solves' }, stackmat.box, ' Stackmat timer'), // Stackmat
  );

  const pad = el(
    'div',
    { className: 'tv-pad', tabIndex: 0 },
    el('div', { id: 'timerDigits', className: 'timer-digits mono', textContent: '0.00' }),
    el('div', { id: 'tvPenalty', className: 'tv-penalty' }),
    el('p', { id: 'tvHint', className: 'muted tv-hint' }),
    stackmat.state, // Stackmat
  );
  pad.setAttribute('role', 'timer');
  pad.setAttribute('aria-label', 'Timer: hold Space, or press and hold here, until the time turns green; let go to start');
  pad.addEventListener('pointerdown', (ev) => {
    if (ev.button > 0) return;
    ev.preventDefault();
    pad.focus();
    o.pointer = true;
    pressTimer();
  });

  const left = el(
    'div',
    { className: 'tv-left' },
    el(
      'div',
      { className: 'tv-scramble-box tv-aside' },
      el('div', { className: 'label', textContent: 'Scramble' }),
      el('div', { id: 'tvHold', className: 'tv-hold', textContent: `${holdWords()}.` }),
      el('div', { id: 'tvScramble', className: 'tv-scramble mono' }),
      el(
        'div',
        { className: 'row' },
        button('Step through', stepThrough, { id: 'tvStep', title: 'Turn your cube along with the scramble, one move at a time' }),
        button('New scramble', () => {
          o.scramble = freshScramble(o.N);
          renderTimerView();
        }, { id: 'tvNewScramble' }),
      ),
      el('canvas', { className: 'tv-cube', id: 'tvCube' }),
    ),
    pad,
    el('label', { className: 'tv-field tv-typed tv-aside' }, 'Or type a time (T) ',
      el('input', { id: 'tvTyped', className: 'tv-name mono', maxLength: 20, autocomplete: 'off', spellcheck: false, placeholder: '12.34, 1:02.50, DNF, 12.34+' })),
    stackmat.bt, // Stackmat
  );
  left.querySelector('#tvCube').setAttribute('aria-label', 'The scrambled cube, unfolded, as held: white on top, green in front');

  const right = el(
    'div',
    { className: 'tv-right tv-aside' },
    el('table', { id: 'tvStats', className: 'tv-stats' }),
    el('div', { id: 'tvChart', className: 'tv-chart' }),
    // Above the list, which may be thousands of times long: on a small
    // window these stay in reach without scrolling past it.
    el(
      'div',
      { className: 'tv-io' },
      button('Export JSON', async () => say(await exportSessions('json')), { id: 'tvExportJson', title: 'Every session, as JSON' }),
      button('Export CSV', async () => say(await exportSessions('csv')), { id: 'tvExportCsv', title: 'Every session, as CSV' }),
      button('Import…', () => file.click(), { id: 'tvImport', title: 'Add sessions from our export or another timer\'s' }),
      file,
    ),
    el('p', { id: 'tvMsg', className: 'small muted', role: 'status' }),
    el(
      'div',
      { className: 'tv-times-head' },
      el('div', { className: 'label', id: 'tvCount' }),
      button('Undo', undo, { id: 'tvUndo', title: 'Undo the last change in this session (Z)' }),
    ),
    el('ol', { id: 'tvTimes', className: 'tv-times', reversed: true }),
    el('div', { id: 'tvDetail', className: 'tv-detail', hidden: true, tabIndex: -1, role: 'dialog' }),
  );
  const times = right.querySelector('#tvTimes');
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
  o.root.append(head, el('div', { className: 'tv-body' }, left, right));
}

export function renderTimerView() {
  const o = overlay;
  if (!o || o.kind !== 'timer') return;
  // Scrambles made ahead wait until this redraw is on the screen.
  yieldToFrame();
  // The list is drawn anew; a keyboard user stays on the same control.
  const focusKey = document.activeElement && document.activeElement.dataset ? document.activeElement.dataset.focus : null;
  const s = store.get(o.sessionId) ?? store.currentSession(o.N);
  o.sessionId = s.id;
  $('tvTitle').textContent = `Timer · ${sizeName(o.N)}`;
  showSessions($('tvSession'), s);
  if (document.activeElement !== $('tvName')) $('tvName').value = s.name;
  $('tvScramble').textContent = o.scramble.join(' ');
  const canvas = $('tvCube');
  // Drawn again only for another scramble or size: a +2 or an undo leaves the picture as it is.
  requestAnimationFrame(() => {
    if (!canvas.isConnected) return;
    const drawn = `${o.N}|${o.scramble.join(' ')}|${canvas.clientWidth}x${canvas.clientHeight}|${window.devicePixelRatio}`;
    if (canvas.dataset.drawn === drawn) return;
    canvas.dataset.drawn = drawn;
    drawCube(canvas, o.N, scrambledFrom(o.N, o.scramble));
  });
  const st = renderStats($('tvStats'), s);
  o.stats = st;
  renderChart($('tvChart'), s.solves, st);
  renderTimes(s, st);
  if (o.detailId && !o.keepDetail) renderDetail();
  const undoLabel = store.undoLabel(s.id);
  $('tvUndo').disabled = !undoLabel;
  $('tvUndo').textContent = undoLabel ? `Undo ${undoLabel}` : 'Undo';
  if (focusKey) {
    const again = o.root.querySelector(`[data-focus="${CSS.escape(focusKey)}"]`);
    if (again) again.focus();
    else if (!o.root.contains(document.activeElement)) o.root.querySelector('.tv-pad').focus();
  }
  showTimerFace();
}

// The sessions of every puzzle in the select, each with its count: the
// options change in place while the same sessions are listed (a solve
// added changes one count), and are made anew only when the list changes.
function showSessions(sel, shown) {
  const want = [2, 3, 4].map((N) => store.list(N).map((x) => ({ id: x.id, text: `${x.name} (${x.solves.length})` })));
  const groups = sel.children;
  const same = groups.length === 3 && want.every((list, g) => groups[g].children.length === list.length && list.every((x, i) => groups[g].children[i].value === x.id));
  if (same) {
    want.forEach((list, g) => list.forEach((x, i) => {
      const option = groups[g].children[i];
      if (option.textContent !== x.text) option.textContent = x.text;
    }));
  } else {
    sel.replaceChildren(
      ...want.map((list, g) => {
        const group = el('optgroup', { label: sizeName(g + 2) });
        for (const x of list) group.append(el('option', { value: x.id, textContent: x.text }));
        return group;
      }),
    );
  }
  if (sel.value !== shown.id) sel.value = shown.id;
}

// The list of times draws only the rows in view (every row is one height),
// so a solve added to a history of 100,000 redraws a screenful, and every
// time can still be reached by scrolling or by the arrow keys on a row.
const ROW = 46;
const SPARE = 4;

function renderTimes(s, st) {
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
function drawRows() {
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
function dateText(at) {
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
      renderTimerView();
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
function moveInList(ev) {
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

// Undo acts in the session shown, never in one out of sight.
function undo() {
  const s = store.get(overlay.sessionId);
  const label = s && store.open ? store.undo(s.id) : null;
  renderTimerView();
  say(label ? `Undid ${label} in "${s.name}".` : `Nothing to undo in "${s ? s.name : 'this session'}".`);
}

// A new session starts with a numbered name, selected in the name field
// so that typing gives it another.
function newSession() {
  let s = null;
  const refused = attempt(() => (s = store.createSession(overlay.N)));
  if (refused) return say(refused);
  overlay.sessionId = s.id;
  renderTimerView();
  $('tvName').focus();
  $('tvName').select();
  say('New session. Type a name and press Enter, or keep this one.');
}

function deleteSession() {
  const s = store.get(overlay.sessionId);
  const refused = attempt(() => store.deleteSession(s.id));
  if (refused) return say(refused);
  overlay.sessionId = store.currentSession(overlay.N).id;
  store.undoAlsoFrom(overlay.sessionId);
  renderTimerView();
  say(`Deleted the session "${s.name}" with ${s.solves.length} times. Undo brings it back.`);
}

function finishSolve(result) {
  const o = overlay;
  const s = store.get(o.sessionId) ?? store.currentSession(o.N);
  const solve = store.addSolve(s.id, { ms: result.ms, penalty: result.penalty, scramble: o.scramble.join(' ') });
  if (pendingScramble && pendingScramble.moves === o.scramble) pendingScramble = null;
  o.scramble = freshScramble(o.N);
  // The newest time is at the top (setting the scroll lays the page out: only when needed).
  if (o.listTop) {
    $('tvTimes').scrollTop = 0;
    o.listTop = 0;
  }
  renderTimerView();
  // A failed save is told by the store's listener when the write fails.
  say(store.open ? `Solve ${s.solves.length}: ${formatSolve(solve)}.${recordsSaid(o.stats)}` : `${formatSolve(solve)}: kept; your earlier times are still opening.`);
}

export function say(text) {
  const m = $('tvMsg');
  if (m) m.textContent = text;
}

// Walks the scramble in the page's player; at its end the timer comes back
// with the same scramble.
function stepThrough() {
  const o = overlay;
  const { N, scramble } = o;
  if (o.sessionId) store.setCurrent(N, o.sessionId);
  closeOverlay();
  playScramble(N, scramble);
}

function playScramble(N, moves) {
  solveView.show(
    {
      N,
      stages: [{ name: 'Scramble', goal: `${holdWords()}, turn your cube along with these moves, then solve it against the clock.`, steps: [{ name: 'Scramble', moves }] }],
      moveCount: moves.length,
      summary: `${moves.length} scramble moves, then a timed solve in your own stages`,
    },
    {
      title: `Practice · Full solve ${sizeName(N)}`,
      // Walked as competitors hold the cube, so it ends as the timer shows it.
      from: heldSolved(N),
      onEnd: () => {
        pendingScramble = { N, moves };
        openTimer(N, moves);
      },
      // The card left under the timer: going back to the page shows where
      // the scramble ended and how to reach the timer again.
      end: {
        stage: 'Scrambled',
        big: moves.join(' '),
        text: 'Your cube is scrambled. The timer times this scramble.',
        action: { label: 'Open the timer', run: () => openTimer(N, moves) },
      },
    },
  );
}

export function startFullSolve() {
  const N = app.N;
  playScramble(N, freshScramble(N));
}
