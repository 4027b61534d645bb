// The practice drawer: a dialog listing the exercises for the puzzle and
// method chosen (a drill per stage, the full solve, the timer) and the
// current session's times. While it is open the page behind it is inert,
// Tab stays inside, and it owns the keyboard (page/keys.js hands it every key).
import { stagesFor } from '../engine/solver.js';
import { app } from '../page/page-state.js';
import * as solveView from '../page/solve-view.js';
import { $, el, isTab } from '../view/dom.js';
import { averageDetail, formatTime, sessionStats } from './stats.js';
import { store } from './practice-store.js';
import { closeOverlay, overlay, trapTab } from './overlay.js';
import { openTimer, showBackups, startFullSolve } from './timer-view.js';
import { startDrill } from './drill-view.js';
import * as caseDrill from './case-drill.js';

const sizeName = (N) => `${N}×${N}`;
let opener = null;

export const drawerOpen = () => !$('drawer').hidden;

export function openDrawer() {
  if (overlay && overlay.timer.running) return;
  closeOverlay();
  solveView.stop();
  renderExercises();
  opener = document.activeElement;
  $('drawer').hidden = false;
  $('drawer').classList.add('open');
  setBehindInert(true);
  // The dialog itself takes the focus: Tab goes on to its first control.
  document.querySelector('.drawer-box').tabIndex = -1;
  document.querySelector('.drawer-box').focus();
}

export function closeDrawer() {
  if (!drawerOpen()) return;
  $('drawer').hidden = true;
  $('drawer').classList.remove('open');
  setBehindInert(false);
  if (opener && opener.isConnected) opener.focus();
}

// While the drawer is open the page behind it cannot be reached, by Tab or
// by a screen reader; it must be reachable again before the focus goes back.
function setBehindInert(on) {
  for (const e of [document.querySelector('.bar'), document.querySelector('.layout')]) if (e) e.inert = on;
}

export function renderExercises() {
  const box = $('exercises');
  const N = app.N;
  const method = app.method;
  box.replaceChildren();
  $('drawerTitle').textContent = `Practice · ${sizeName(N)} ${method}`;
  $('drawerIntro').textContent =
    'Drill one stage on your own cube, or do a full timed solve. Every exercise works from the keyboard: Tab to it, Enter to start.';
  stagesFor(N, method).forEach((stage, si) => {
    const b = el(
      'button',
      { type: 'button', className: 'ex' },
      el('span', { className: 'ex-title', textContent: `Stage ${si + 1}: ${stage.name}` }),
      el('span', { className: 'ex-sub', textContent: stage.goal }),
    );
    b.addEventListener('click', () => {
      closeDrawer();
      startDrill(si);
    });
    box.append(b);
  });
  const full = el(
    'button',
    { type: 'button', className: 'ex full' },
    el('span', { className: 'ex-title', textContent: 'Full solve' }),
    el('span', { className: 'ex-sub', textContent: 'Apply the scramble move by move, then solve it against the clock.' }),
  );
  full.addEventListener('click', () => {
    closeDrawer();
    startFullSolve();
  });
  const timerOnly = el(
    'button',
    { type: 'button', className: 'ex' },
    el('span', { className: 'ex-title', textContent: 'Timer and sessions' }),
    el('span', { className: 'ex-sub', textContent: 'A new scramble for every solve, your times, averages and sessions.' }),
  );
  timerOnly.addEventListener('click', () => {
    closeDrawer();
    openTimer(N, null);
  });
  const backups = el(
    'button',
    { type: 'button', className: 'ex', id: 'drBackups' },
    el('span', { className: 'ex-title', textContent: 'Backups' }),
    el('span', { className: 'ex-sub', textContent: 'Your whole history, backed up by itself; restore an earlier one.' }),
  );
  backups.addEventListener('click', () => {
    closeDrawer();
    openTimer(N, null);
    showBackups();
  });
  const sets = el(
    'button',
    { type: 'button', className: 'ex', id: 'caseSetsBtn' },
    el('span', { className: 'ex-title', textContent: 'Algorithm sets and case drills' }),
    el('span', { className: 'ex-sub', textContent: 'PLL, OLL, F2L pairs, 2×2 CLL and the beginner cases: pictures, algorithms, your own, drills by case and recognition.' }),
  );
  sets.addEventListener('click', () => {
    closeDrawer();
    solveView.stop();
    setBehindInert(true);
    // The case times come with the store, which opens in a moment.
    store.ready.then(() => caseDrill.open({ N, onClose: () => setBehindInert(false) }));
  });
  // The timer and the full solve come first: on a small window the stages
  // would push them below the fold.
  box.prepend(full, timerOnly);
  box.append(sets, backups);
  renderDrawerTimes();
}

export function renderDrawerTimes() {
  const N = app.N;
  const s = store.currentSession(N);
  const st = sessionStats(s.solves, s);
  const box = $('timesList');
  if (!st.count) {
    box.textContent = `No timed ${sizeName(N)} solves yet in "${s.name}".`;
    return;
  }
  const row = (n) => st.rows.find((r) => r.name === n);
  // The current ao5's times, the dropped ones in parentheses, as in the timer.
  const ao5 = averageDetail(s.solves, st.count - 1, 5);
  box.textContent =
    `${s.name}: ${st.count} ${st.count === 1 ? 'solve' : 'solves'} · best ${formatTime(st.best)}` +
    ` · ao5 ${formatTime(row('ao5').current, { average: true })}${ao5 ? ` (${ao5.text})` : ''}` +
    ` · ao12 ${formatTime(row('ao12').current, { average: true })}`;
}

// The drawer's keys, for the page's keyboard owner.
export const drawerKeys = {
  isOpen: drawerOpen,
  keydown(ev) {
    if (ev.key === 'Escape') {
      ev.preventDefault();
      closeDrawer();
    } else if (isTab(ev)) trapTab(ev, $('drawer'));
  },
};

export function wireDrawer() {
  $('practiceBtn').addEventListener('click', openDrawer);
  $('drawerClose').addEventListener('click', closeDrawer);
  $('drawer').addEventListener('click', (ev) => ev.target === $('drawer') && closeDrawer());
  // An exercise chosen in the drawer takes the focus to its solution; a
  // drawer closed with its opener gone leaves the focus on the view's first
  // control rather than nowhere.
  const drawer = $('drawer');
  let shownAtOpen = 0;
  new MutationObserver(() => {
    if (!drawer.hidden) {
      shownAtOpen = solveView.shownCount();
      return;
    }
    const started = solveView.shownCount() !== shownAtOpen && solveView.isShown();
    const lost = !document.activeElement || document.activeElement === document.body || document.activeElement.closest('[hidden]');
    if (started) solveView.focusTitle();
    else if (lost) solveView.focusHome();
  }).observe(drawer, { attributes: true, attributeFilter: ['hidden'] });
}
