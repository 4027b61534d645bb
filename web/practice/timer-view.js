// The timer view: a fresh scramble for every solve, the clock, the
// session's statistics, chart and times (penalties, deletion, undo), the
// sessions of each puzzle, export and import; and the full solve, which
// walks its scramble in the solve view before the timer times it.
import { applyMoves, solvedState } from '../model/sticker-cube.js';
import { drawCube } from '../view/cube-canvas.js';
import { app } from '../view/page-state.js';
import { nextScramble } from '../scramble/scrambler.js';
import * as solveView from '../view/solve-view.js';
import { $, button, el, inTyping } from '../view/dom.js';
import { createTimer } from './timer.js';
import { formatSolve } from './stats.js';
import { attempt, settings, store, storeProblems } from './practice-store.js';
import { clickedBackToPad, closeOverlay, openOverlay, overlay, pressTimer, showTimerFace, startLoop } from './overlay.js';
import { renderStats } from './stats-table.js';
import { renderChart } from './time-chart.js';
import { exportSessions, importSessions } from './session-io.js';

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
  };
  buildTimerView(o);
  openOverlay(o);
  renderTimerView();
  startLoop();
  root.querySelector('.tv-pad').focus();
  if (store.open && storeProblems()) say(storeProblems());
}

// Plain Z as well as Ctrl+Z: in the desktop app Ctrl+Z belongs to the Edit
// menu and never reaches the page. Enter in the name field keeps the name.
function timerKeys(ev) {
  if (ev.target === $('tvName')) {
    if (ev.key === 'Enter') $('tvName').blur();
    return;
  }
  if (ev.key.toLowerCase() === 'z' && !ev.altKey && !ev.shiftKey && !inTyping(ev.target)) {
    ev.preventDefault();
    undo();
  }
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
  );

  const pad = el(
    'div',
    { className: 'tv-pad', tabIndex: 0 },
    el('div', { id: 'timerDigits', className: 'timer-digits mono', textContent: '0.00' }),
    el('div', { id: 'tvPenalty', className: 'tv-penalty' }),
    el('p', { id: 'tvHint', className: 'muted tv-hint' }),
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
  );
  left.querySelector('#tvCube').setAttribute('aria-label', 'The scrambled cube, unfolded');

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
  );
  o.root.append(head, el('div', { className: 'tv-body' }, left, right));
}

export function renderTimerView() {
  const o = overlay;
  if (!o || o.kind !== 'timer') return;
  // The list is drawn anew; a keyboard user stays on the same control.
  const focusKey = document.activeElement && document.activeElement.dataset ? document.activeElement.dataset.focus : null;
  const s = store.get(o.sessionId) ?? store.currentSession(o.N);
  o.sessionId = s.id;
  $('tvTitle').textContent = `Timer · ${sizeName(o.N)}`;
  const sel = $('tvSession');
  sel.replaceChildren(
    ...[2, 3, 4].map((N) => {
      const g = el('optgroup', { label: sizeName(N) });
      for (const x of store.list(N)) g.append(el('option', { value: x.id, textContent: `${x.name} (${x.solves.length})` }));
      return g;
    }),
  );
  sel.value = s.id;
  if (document.activeElement !== $('tvName')) $('tvName').value = s.name;
  $('tvScramble').textContent = o.scramble.join(' ');
  const canvas = $('tvCube');
  requestAnimationFrame(() => canvas.isConnected && drawCube(canvas, o.N, applyMoves(o.N, solvedState(o.N), o.scramble)));
  renderChart($('tvChart'), s.solves, renderStats($('tvStats'), s));
  renderTimes(s);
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

function renderTimes(s) {
  const list = $('tvTimes');
  $('tvCount').textContent = `${s.solves.length} ${s.solves.length === 1 ? 'time' : 'times'}`;
  const items = [];
  // Every time is kept and can be listed; a long session lists its newest
  // ones until asked, so that each solve does not redraw thousands of rows.
  const SHOWN = 100;
  const from = overlay.showAll ? 0 : Math.max(0, s.solves.length - SHOWN);
  for (let i = s.solves.length - 1; i >= from; i--) {
    const x = s.solves[i];
    const when = new Date(x.at).toLocaleString();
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
    const del = button('✕', () => {
      const refused = attempt(() => store.deleteSolve(s.id, x.id));
      renderTimerView();
      say(refused ?? `Deleted solve ${i + 1}. Undo brings it back.`);
    }, { className: 'btn tiny' });
    del.setAttribute('aria-label', `Delete solve ${i + 1}`);
    del.dataset.focus = `${x.id}:del`;
    items.push(
      el(
        'li',
        { className: 'tv-time' },
        el('span', { className: 'tv-n muted', textContent: `${i + 1}.` }),
        el('span', { className: 'tv-t mono', textContent: formatSolve(x) }),
        mark('+2', '+2'),
        mark('DNF', 'DNF'),
        del,
        el('div', { className: 'tv-meta small muted mono', textContent: `${x.scramble || 'no scramble kept'} · ${when}` }),
      ),
    );
  }
  if (!items.length) items.push(el('li', { className: 'muted tv-empty', textContent: 'No times in this session yet.' }));
  if (from > 0)
    items.push(
      el('li', { className: 'tv-more' }, button(`Show all ${s.solves.length} times`, () => {
        overlay.showAll = true;
        renderTimerView();
      }, { className: 'btn tiny', id: 'tvShowAll' })),
    );
  list.replaceChildren(...items);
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
  renderTimerView();
  $('tvTimes').scrollTop = 0; // the newest time is at the top
  say(store.open ? `Solve ${s.solves.length}: ${formatSolve(solve)}.` : `${formatSolve(solve)}: kept; your earlier times are still opening.`);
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
      stages: [{ name: 'Scramble', goal: 'Turn your cube along with these moves, then solve it against the clock.', steps: [{ name: 'Scramble', moves }] }],
      moveCount: moves.length,
      summary: `${moves.length} scramble moves, then a timed solve in your own stages`,
    },
    {
      title: `Practice · Full solve ${sizeName(N)}`,
      from: solvedState(N),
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
