// Practice on the page: the drawer of exercises, the timer with its sessions,
// times and statistics, and the stage drills. The timer and the drills are
// views of their own over the page; while one is open it owns the keyboard
// and nothing behind it reacts (the page's own key handling asks ownsKeys()
// first). The rules live in the DOM-free timer, stats, store and drills
// files; this one only shows them.
import * as cube from '../model/sticker-cube.js';
import * as solver from '../engine/solver.js';
import * as render from '../view/cube-canvas.js';
import * as stats from './stats.js';
import * as timerMod from './timer.js';
import * as storeMod from './store.js';
import { idbBackend } from './idb-backend.js';
import { localEntries } from './local-entries.js';
import * as drills from './drills.js';
import { saveText } from '../save-text.js';
const { applyMoves, solvedState, COLOR_NAMES } = cube;
const { stagesFor } = solver;
const { drawCube } = render;
const { sessionStats, formatTime, formatSolve, effective, DNF } = stats;
const { createTimer } = timerMod;

const $ = (id) => document.getElementById(id);
const el = (tag, props = {}, ...children) => {
  const e = Object.assign(document.createElement(tag), props);
  for (const c of children) if (c != null) e.append(c);
  return e;
};
const button = (text, onClick, props = {}) => {
  const b = el('button', { type: 'button', className: 'btn', textContent: text, ...props });
  b.addEventListener('click', onClick);
  return b;
};
const sizeName = (N) => `${N}×${N}`;

// What the page lends practice: the puzzle and method chosen, its scramble
// source, and its player (to step through a scramble or watch a solution).
let host = null;
let store = null;

const SETTINGS_KEY = 'qprism.practice.settings';
const settings = { inspection: false, sound: true };

// The practice store opens at once and loads in the background (the timer
// works meanwhile and keeps what is timed). Its home is IndexedDB; today's
// localStorage entries move there on the first start. Without IndexedDB
// nothing is moved and the page says that times are not kept.
function openStorage() {
  let ls = null;
  try {
    ls = window.localStorage;
    ls.length;
  } catch {
    ls = null; // blocked: the settings and earlier times are out of reach
  }
  let useLocal = false;
  let unkept = null;
  const real = idbBackend().then(
    (b) => ((useLocal = Boolean(ls)), b),
    (e) => {
      unkept = `Times cannot be kept on this computer (${e && e.message ? e.message : e}); they last until the window closes.`;
      return storeMod.memoryBackend();
    },
  );
  const backend = {
    load: async () => (await real).load(),
    commit: async (batch) => (await real).commit(batch),
    countSolves: async (sid) => (await real).countSolves(sid),
  };
  store = storeMod.openStore(backend, { local: () => (useLocal ? localEntries(ls) : null) });
  store.onChange((what) => {
    if (what.ready) {
      if (unkept) console.warn(`Q-Prism: ${unkept}`);
      if (store.problems.length) console.warn(`Q-Prism: ${store.problems.length} stored practice entries could not be read and were left as they are.`, store.problems);
      renderTimerView();
      if (overlay && overlay.kind === 'timer') sayProblems();
      if (drawerOpen()) renderDrawerTimes();
    }
    if (what.failed) say(what.failed);
    if (what.saveError) say(`${what.saveError}. That change is shown but not kept.`);
  });
  store.unkept = () => unkept;
  try {
    Object.assign(settings, JSON.parse(ls && ls.getItem(SETTINGS_KEY)) || {});
  } catch {
    // Settings are two switches; their defaults will do.
  }
  settings.save = () => {
    try {
      ls.setItem(SETTINGS_KEY, JSON.stringify({ inspection: settings.inspection, sound: settings.sound }));
    } catch {
      // Not kept; the switches still work for this visit.
    }
  };
}

function sayProblems() {
  const unkept = store.unkept();
  if (unkept) say(unkept);
  else if (store.problems.length)
    say(`${store.problems.length} stored practice ${store.problems.length === 1 ? 'entry' : 'entries'} could not be read; left as they are, the rest is here.`);
}

// Runs a change the store may refuse (still opening): says why instead.
function attempt(fn) {
  try {
    const r = fn();
    if (r && typeof r.catch === 'function') r.catch(() => {}); // reported through onChange
    return true;
  } catch (e) {
    say(e.message);
    return false;
  }
}

// --- Modal views: the drawer, the timer, a drill ---------------------------------

// The one view over the page that is open now, or null.
let overlay = null; // { kind: 'timer' | 'drill', root, ... }
let opener = null;

const drawerOpen = () => !$('drawer').hidden;

// The page's keys go nowhere while practice has a view open.
const ownsKeys = () => Boolean(overlay) || drawerOpen();

function openDrawer() {
  if (overlay && overlay.timer.running) return;
  closeOverlay();
  host.stopPlay();
  renderExercises();
  opener = document.activeElement;
  $('drawer').hidden = false;
  $('drawer').classList.add('open');
  setBehindInert(true);
  // The dialog itself takes the focus: Tab goes on to its first control.
  document.querySelector('.drawer-box').tabIndex = -1;
  document.querySelector('.drawer-box').focus();
}

function closeDrawer() {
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

function renderExercises() {
  const box = $('exercises');
  const N = host.size();
  const method = host.method();
  box.replaceChildren();
  $('drawerTitle').textContent = `Practice · ${sizeName(N)}${method === 'speed' ? ' speed' : ' beginner'}`;
  $('drawerIntro').textContent =
    'Drill one stage on your own cube, or do a full timed solve. Every exercise works from the keyboard: Tab to it, Enter to start.';
  stagesFor(N, method).forEach((stage, si) => {
    const b = el(
      'button',
      { type: 'button', className: 'ex' },
      el('span', { className: 'ex-title', textContent: `Stage ${si + 1}: ${stage.name}` }),
      el('span', { className: 'ex-sub', textContent: stage.goal }),
    );
    b.addEventListener('click', () => startDrill(si));
    box.append(b);
  });
  const full = el(
    'button',
    { type: 'button', className: 'ex full' },
    el('span', { className: 'ex-title', textContent: 'Full solve' }),
    el('span', { className: 'ex-sub', textContent: 'Apply the scramble move by move, then solve it against the clock.' }),
  );
  full.addEventListener('click', startFullSolve);
  const timerOnly = el(
    'button',
    { type: 'button', className: 'ex' },
    el('span', { className: 'ex-title', textContent: 'Timer and sessions' }),
    el('span', { className: 'ex-sub', textContent: 'A new scramble for every solve, your times, averages and sessions.' }),
  );
  timerOnly.addEventListener('click', () => {
    closeDrawer();
    openTimer(N, pendingScramble && pendingScramble.N === N ? pendingScramble.moves : null);
  });
  // The timer and the full solve come first: on a small window the stages
  // would push them below the fold.
  box.prepend(full, timerOnly);
  renderDrawerTimes();
}

function renderDrawerTimes() {
  const N = host.size();
  const s = store.currentSession(N);
  const st = sessionStats(s.solves, s);
  const box = $('timesList');
  if (!st.count) {
    box.textContent = `No timed ${sizeName(N)} solves yet in "${s.name}".`;
    return;
  }
  const row = (n) => st.rows.find((r) => r.name === n);
  box.textContent =
    `${s.name}: ${st.count} ${st.count === 1 ? 'solve' : 'solves'} · best ${formatTime(st.best)}` +
    ` · ao5 ${formatTime(row('ao5').current, { average: true })} · ao12 ${formatTime(row('ao12').current, { average: true })}`;
}

// Keeps Tab inside a modal view: from the last control back to the first.
function trapTab(ev, root) {
  const items = [...root.querySelectorAll('button, select, input, [tabindex="0"], a[href]')].filter(
    (e) => !e.disabled && !e.closest('[hidden]') && e.offsetParent !== null,
  );
  if (!items.length) return;
  const first = items[0];
  const last = items[items.length - 1];
  // From the dialog itself (or its heading), Tab enters at either end.
  if (!items.includes(document.activeElement)) {
    ev.preventDefault();
    (ev.shiftKey ? last : first).focus();
  } else if (ev.shiftKey && document.activeElement === first) {
    ev.preventDefault();
    last.focus();
  } else if (!ev.shiftKey && document.activeElement === last) {
    ev.preventDefault();
    first.focus();
  }
}

// --- The timer -----------------------------------------------------------------

// A new scramble for the puzzle; every solve gets its own, through the
// page's one scramble source.
function freshScramble(N) {
  return [...host.scramble(N)];
}

function openTimer(N, scramble) {
  closeOverlay();
  closeDrawer();
  host.stopPlay();
  const session = store.currentSession(N);
  const root = el('div', { id: 'timerView', className: 'tv' });
  root.setAttribute('role', 'dialog');
  root.setAttribute('aria-modal', 'true');
  root.setAttribute('aria-label', `Timer, ${sizeName(N)}`);
  overlay = {
    kind: 'timer',
    root,
    N,
    sessionId: session.id,
    scramble: scramble || freshScramble(N),
    timer: createTimer({ now: () => performance.now(), inspection: settings.inspection }),
    loop: 0,
    lastShown: '',
  };
  buildTimerView(overlay);
  document.body.append(root);
  renderTimerView();
  startLoop();
  root.querySelector('.tv-pad').focus();
  if (store.open) sayProblems();
}

function closeOverlay() {
  if (!overlay) return;
  if (overlay.timer.running) stopSolve(); // a time once started is never thrown away
  clearInterval(overlay.loop);
  overlay.root.remove();
  overlay = null;
  const back = $('nextBtn');
  if (back && back.offsetParent !== null) back.focus();
  else $('practiceBtn').focus();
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
    attempt(() => store.renameSession(o.sessionId, name.value));
    renderTimerView();
  });
  name.addEventListener('keydown', (ev) => ev.key === 'Enter' && name.blur());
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
  clickedBackToPad(inspection, o.root);
  clickedBackToPad(sound, o.root);
  const file = el('input', { type: 'file', id: 'tvImportFile', accept: '.json,.csv,application/json,text/csv', hidden: true });
  file.addEventListener('change', () => importFile(file));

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
      button('Export JSON', () => exportAs('json'), { id: 'tvExportJson', title: 'Every session, as JSON' }),
      button('Export CSV', () => exportAs('csv'), { id: 'tvExportCsv', title: 'Every session, as CSV' }),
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

function renderTimerView() {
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
  renderStats(s);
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

// The digits, their colour and the hint line, from the timer's state.
// At rest the timer shows the newest solve of the session shown, as it
// stands now (a +2 given since, a deletion), or 0.00 in an empty session; a
// drill shows its own last attempt.
function lastShownSolve(o, v) {
  if (o.kind !== 'timer') return v.last ? formatSolve(v.last) : '0.00';
  const s = store.get(o.sessionId);
  return s && s.solves.length ? formatSolve(s.solves[s.solves.length - 1]) : '0.00';
}

function showTimerFace() {
  const o = overlay;
  if (!o) return;
  const v = o.timer.view();
  const digits = $('timerDigits');
  if (!digits) return;
  let text;
  let hint;
  let penalty = '';
  if (v.phase === 'running') {
    text = formatTime(v.ms);
    hint = 'Any key, a click or a touch stops.';
  } else if (v.inspectionLeft != null) {
    text = v.inspectionPenalty || String(Math.ceil(v.inspectionLeft / 1000));
    penalty = v.inspectionPenalty ? `Started now: ${v.inspectionPenalty}` : '';
    hint = v.phase === 'ready' ? 'Let go to start.' : 'Inspecting. Hold Space until the digits turn green, then let go to start.';
  } else if (v.phase === 'holding' || v.phase === 'ready') {
    text = lastShownSolve(o, v);
    hint = v.phase === 'ready' ? 'Let go to start.' : 'Keep holding…';
  } else {
    text = lastShownSolve(o, v);
    hint = o.kind === 'drill'
      ? 'Hold Space until the digits turn green, then let go to start. R reveals the solution, N gives the next case.'
      : settings.inspection
        ? 'Ready. Press Space to start the 15 s inspection; then hold Space until the digits turn green and let go to start.'
        : 'Ready. Hold Space (or press and hold here) until the digits turn green, then let go to start.';
  }
  if (v.warning) warn(v.warning);
  const used = v.inspectionLeft == null ? 0 : 15000 - v.inspectionLeft;
  // Drawn every few milliseconds: only what changed is touched.
  if (digits.textContent !== text) digits.textContent = text;
  if (digits.dataset.phase !== v.phase) digits.dataset.phase = v.phase;
  digits.classList.toggle('warn8', v.inspectionLeft != null && used >= 8000 && used < 12000);
  digits.classList.toggle('warn12', v.inspectionLeft != null && used >= 12000);
  const shown = `${hint}|${penalty}`;
  if (shown !== o.lastShown) {
    o.lastShown = shown;
    const h = o.root.querySelector('.tv-hint');
    if (h) h.textContent = hint;
    const p = o.root.querySelector('.tv-penalty');
    if (p) p.textContent = penalty;
  }
  o.root.classList.toggle('running', v.phase === 'running');
  o.root.classList.toggle('armed', v.phase === 'holding' || v.phase === 'ready' || v.inspectionLeft != null);
}

function startLoop() {
  clearInterval(overlay.loop);
  overlay.loop = setInterval(showTimerFace, 30);
}

let audio = null;
// Spoken timers call "eight seconds" and "twelve seconds"; a short beep
// (two for twelve) stands in, and the digits change colour whether or not
// sound is on.
function warn(at) {
  const msg = overlay.root.querySelector('.tv-hint');
  if (msg) msg.textContent = `${at / 1000} seconds of inspection gone.`;
  overlay.lastShown = '';
  if (!settings.sound) return;
  try {
    audio = audio || new (window.AudioContext || window.webkitAudioContext)();
    const beeps = at >= 12000 ? 2 : 1;
    for (let i = 0; i < beeps; i++) {
      const osc = audio.createOscillator();
      const gain = audio.createGain();
      osc.frequency.value = 880;
      gain.gain.value = 0.15;
      osc.connect(gain).connect(audio.destination);
      const t0 = audio.currentTime + i * 0.2;
      osc.start(t0);
      osc.stop(t0 + 0.12);
    }
  } catch {
    // No audio device: the colour change is the warning.
  }
}

function pressTimer() {
  const o = overlay;
  const result = o.timer.press();
  if (result) finishSolve(result);
  if (o.timer.running === false && document.activeElement && o.root.contains(document.activeElement) === false) o.root.querySelector('.tv-pad').focus();
  showTimerFace();
}

function releaseTimer() {
  const o = overlay;
  if (!o) return;
  const wasRunning = o.timer.running;
  o.timer.release();
  if (!wasRunning && o.timer.running && document.activeElement !== o.root.querySelector('.tv-pad')) o.root.querySelector('.tv-pad').focus();
  showTimerFace();
}

function stopSolve() {
  const result = overlay.timer.press();
  if (result) finishSolve(result);
}

function finishSolve(result) {
  const o = overlay;
  if (o.kind === 'drill') return finishDrillSolve(result);
  const s = store.get(o.sessionId) ?? store.currentSession(o.N);
  const solve = store.addSolve(s.id, { ms: result.ms, penalty: result.penalty, scramble: o.scramble.join(' ') });
  if (pendingScramble && pendingScramble.moves === o.scramble) pendingScramble = null;
  o.scramble = freshScramble(o.N);
  renderTimerView();
  $('tvTimes').scrollTop = 0; // the newest time is at the top
  say(store.open ? `Solve ${s.solves.length}: ${formatSolve(solve)}.` : `${formatSolve(solve)}: kept; your earlier times are still opening.`);
}

function say(text) {
  const m = $('tvMsg');
  if (m) m.textContent = text;
}

function renderStats(s) {
  const st = sessionStats(s.solves, s);
  const avg = (ms) => formatTime(ms, { average: true });
  const table = $('tvStats');
  const tr = (cells, head = false) =>
    el('tr', {}, ...cells.map((c, i) => (head || i === 0 ? el('th', { textContent: c, scope: head ? 'col' : 'row' }) : el('td', { textContent: c }))));
  table.replaceChildren(
    el('caption', { textContent: `${s.name} · ${sizeName(s.puzzle)} · ${st.count} ${st.count === 1 ? 'solve' : 'solves'}${st.count > st.finished ? `, ${st.count - st.finished} DNF` : ''}` }),
    tr(['of', 'current', 'best'], true),
    tr(['single', s.solves.length ? formatSolve(s.solves[s.solves.length - 1]) : '—', formatTime(st.best)]),
    ...st.rows.map((r) => tr([r.name, avg(r.current), avg(r.best)])),
    tr(['worst', '', formatTime(st.worst)]),
    tr(['session mean', avg(st.mean), '']),
  );
  renderChart(s.solves, st);
}

// A small chart of the session's times (oldest left), with ao5 and ao12
// drawn over them. DNFs sit on the top edge as crosses.
function renderChart(solves, st) {
  const box = $('tvChart');
  const ns = 'http://www.w3.org/2000/svg';
  const W = 340;
  const H = 110;
  const svg = document.createElementNS(ns, 'svg');
  svg.setAttribute('viewBox', `0 0 ${W} ${H}`);
  svg.setAttribute('preserveAspectRatio', 'none');
  svg.setAttribute('role', 'img');
  const times = solves.map(effective);
  const finite = times.filter((t) => t !== DNF);
  svg.setAttribute('aria-label', finite.length ? `Chart of ${times.length} times with ao5 and ao12` : 'Chart: no times yet');
  box.replaceChildren(svg);
  if (finite.length < 2) {
    const t = document.createElementNS(ns, 'text');
    t.setAttribute('x', W / 2);
    t.setAttribute('y', H / 2);
    t.setAttribute('text-anchor', 'middle');
    t.setAttribute('class', 'tv-chart-empty');
    t.textContent = 'The chart appears after two times.';
    svg.append(t);
    return;
  }
  let lo = Infinity;
  let hi = -Infinity;
  for (const t of finite) {
    if (t < lo) lo = t;
    if (t > hi) hi = t;
  }
  const span = Math.max(1, hi - lo);
  const x = (i) => 6 + (i * (W - 12)) / Math.max(1, times.length - 1);
  // A long history is drawn as the mean of each run of solves that share a
  // point of the chart: a few hundred points, whatever the count.
  const POINTS = 400;
  const thin = (values, offset) => {
    if (values.length <= POINTS) return values.map((v, k) => [k + offset, v]);
    const per = values.length / POINTS;
    const out = [];
    for (let b = 0; b < POINTS; b++) {
      let sum = 0;
      let n = 0;
      for (let k = Math.floor(b * per); k < Math.floor((b + 1) * per); k++)
        if (values[k] != null && values[k] !== DNF) {
          sum += values[k];
          n++;
        }
      if (n) out.push([offset + (b + 0.5) * per, sum / n]);
    }
    return out;
  };
  const y = (t) => (t === DNF ? 4 : H - 6 - ((t - lo) / span) * (H - 16));
  const line = (values, offset, cls) => {
    const pts = thin(values, offset).map(([i, v]) => (v == null || v === DNF ? null : `${x(i).toFixed(1)},${y(v).toFixed(1)}`)).filter(Boolean);
    if (pts.length < 2) return;
    const p = document.createElementNS(ns, 'polyline');
    p.setAttribute('points', pts.join(' '));
    p.setAttribute('class', cls);
    svg.append(p);
  };
  line(times, 0, 'tv-line-times');
  const row = (n) => st.rows.find((r) => r.name === n);
  line(row('ao5').series, 4, 'tv-line-ao5');
  line(row('ao12').series, 11, 'tv-line-ao12');
  times.forEach((t, i) => {
    if (t !== DNF || times.length > POINTS) return;
    const c = document.createElementNS(ns, 'text');
    c.setAttribute('x', x(i));
    c.setAttribute('y', 10);
    c.setAttribute('text-anchor', 'middle');
    c.setAttribute('class', 'tv-chart-dnf');
    c.textContent = '×';
    svg.append(c);
  });
  const legend = el('div', { className: 'tv-legend small' },
    el('span', { className: 'k-times', textContent: 'times' }), ' ',
    el('span', { className: 'k-ao5', textContent: 'ao5' }), ' ',
    el('span', { className: 'k-ao12', textContent: 'ao12' }), ' ',
    el('span', { className: 'muted', textContent: `${formatTime(lo)} – ${formatTime(hi)}` }));
  box.append(legend);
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
        attempt(() => store.setPenalty(s.id, x.id, x.penalty === p ? '' : p));
        renderTimerView();
      }, { className: `btn tiny${x.penalty === p ? ' on' : ''}` });
      b.setAttribute('aria-pressed', String(x.penalty === p));
      b.dataset.focus = `${x.id}:${p}`;
      b.setAttribute('aria-label', `${label} for solve ${i + 1}`);
      return b;
    };
    const del = button('✕', () => {
      if (!attempt(() => store.deleteSolve(s.id, x.id))) return;
      renderTimerView();
      say(`Deleted solve ${i + 1}. Undo brings it back.`);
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
  if (!attempt(() => (s = store.createSession(overlay.N)))) return;
  overlay.sessionId = s.id;
  renderTimerView();
  $('tvName').focus();
  $('tvName').select();
  say('New session. Type a name and press Enter, or keep this one.');
}

function deleteSession() {
  const s = store.get(overlay.sessionId);
  if (!attempt(() => store.deleteSession(s.id))) return;
  overlay.sessionId = store.currentSession(overlay.N).id;
  store.undoAlsoFrom(overlay.sessionId);
  renderTimerView();
  say(`Deleted the session "${s.name}" with ${s.solves.length} times. Undo brings it back.`);
}

// The desktop window asks where to save and writes the file; a browser
// downloads it.
async function exportAs(kind) {
  let text;
  if (!attempt(() => (text = kind === 'json' ? store.exportJSON() : store.exportCSV()))) return;
  const what = `every session as ${kind.toUpperCase()}`;
  const r = await saveText(`q-prism-sessions.${kind}`, text, kind === 'json' ? 'application/json' : 'text/csv');
  if (r.saved) say(`Saved ${what} to ${r.saved}.`);
  else if (r.cancelled) say('Export cancelled: nothing was saved.');
  else if (r.error) say(`Could not save ${what}: ${r.error}.`);
  else say(`Exported ${what}.`);
}

async function importFile(input) {
  const f = input.files && input.files[0];
  input.value = '';
  if (!f) return;
  try {
    say(`Reading ${f.name}…`);
    const r = await store.importText(await f.text());
    renderTimerView();
    say(importMessage(r));
  } catch (e) {
    say(/^Nothing imported/.test(e.message) ? e.message : `Nothing imported: ${e.message}`);
  }
}

// "Imported N times in M sessions; skipped K (why)."
function importMessage(r) {
  const plural = (n, one, many) => `${n} ${n === 1 ? one : many}`;
  const skipped = r.skipped.reduce((a, x) => a + x.count, 0);
  const why = r.skipped.map((x) => `${x.count} ${x.why}`).join('; ');
  const head = r.solves || r.sessions
    ? `Imported ${plural(r.solves, 'time', 'times')} in ${plural(r.into, 'session', 'sessions')}${r.sessions ? ` (${r.sessions} new)` : ''} from a ${r.kind}`
    : `Nothing new in this ${r.kind}: every time in it is here already`;
  return `${head}${skipped ? `; skipped ${skipped} (${why})` : ''}.`;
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
  host.play(
    solvedState(N),
    {
      N,
      stages: [{ name: 'Scramble', goal: 'Turn your cube along with these moves, then solve it against the clock.', steps: [{ name: 'Scramble', moves }] }],
      moveCount: moves.length,
      summary: `${moves.length} scramble moves, then a timed solve in your own stages`,
    },
    {
      title: `Practice · Full solve ${sizeName(N)}`,
      onEnd: () => {
        pendingScramble = { N, moves };
        scrambledCard(N, moves);
        openTimer(N, moves);
      },
      endCard: () => scrambledCard(N, moves),
    },
  );
}

// The scramble a full solve turned in and no time has used yet: the timer
// opened from the drawer times that one, not another.
let pendingScramble = null;

// The card left under the timer: going back to the page shows where the
// scramble ended and how to reach the timer again.
function scrambledCard(N, moves) {
  const again = button('Open the timer', () => openTimer(N, moves), { className: 'btn primary' });
  host.card().replaceChildren(
    el('div', { className: 'card-stage', textContent: 'Scrambled' }),
    el('div', { className: 'big whole', textContent: moves.join(' ') }),
    el('p', { className: 'muted', textContent: 'Your cube is scrambled. The timer times this scramble.' }),
    el('div', { className: 'row' }, again),
  );
}

function startFullSolve() {
  closeDrawer();
  const N = host.size();
  playScramble(N, freshScramble(N));
}

// --- Stage drills ----------------------------------------------------------------

const decks = new Map();

function startDrill(si) {
  closeDrawer();
  const N = host.size();
  const method = host.method();
  const key = `${N}-${method}-${si}`;
  if (!decks.has(key)) decks.set(key, drills.createDeck({ N, method, stage: si, scramble: freshScramble }));
  openDrill(decks.get(key), N, method, si);
}

function openDrill(deck, N, method, si) {
  closeOverlay();
  host.stopPlay();
  const root = el('div', { id: 'drillView', className: 'tv drill' });
  root.setAttribute('role', 'dialog');
  root.setAttribute('aria-modal', 'true');
  const stage = stagesFor(N, method)[si];
  root.setAttribute('aria-label', `Drill: ${stage.name}`);
  overlay = {
    kind: 'drill',
    root,
    N,
    method,
    si,
    deck,
    case: null,
    revealed: false,
    times: [],
    timer: createTimer({ now: () => performance.now(), inspection: false }),
    loop: 0,
    lastShown: '',
  };
  const timeIt = el('input', { type: 'checkbox', id: 'drTimeIt', checked: Boolean(settings.drillTiming) });
  clickedBackToPad(timeIt, root);
  timeIt.addEventListener('change', () => {
    settings.drillTiming = timeIt.checked;
    renderDrill();
  });
  const pad = el(
    'div',
    { className: 'tv-pad', tabIndex: 0 },
    el('div', { id: 'timerDigits', className: 'timer-digits mono', textContent: '0.00' }),
    el('div', { className: 'tv-penalty' }),
    el('p', { className: 'muted tv-hint' }),
  );
  pad.setAttribute('role', 'timer');
  pad.setAttribute('aria-label', 'Drill timer');
  pad.addEventListener('pointerdown', (ev) => {
    if (ev.button > 0 || !settings.drillTiming) return;
    ev.preventDefault();
    overlay.pointer = true;
    pressTimer();
  });
  root.append(
    el(
      'div',
      { className: 'tv-head tv-aside' },
      button('← Back', closeOverlay, { id: 'drBack', title: 'Back to the page (Escape)' }),
      el('h2', { textContent: `Drill · ${stage.name} · ${sizeName(N)} ${method}` }),
      el('span', { className: 'spacer' }),
      el('label', { className: 'tv-check' }, timeIt, ' Time each case'),
      el('span', { id: 'drCount', className: 'small muted' }),
    ),
    el(
      'div',
      { className: 'tv-body' },
      el(
        'div',
        { className: 'tv-left' },
        el(
          'div',
          { className: 'tv-scramble-box tv-aside' },
          el('div', { className: 'label', textContent: `Set-up: turn a solved cube with these moves (${COLOR_NAMES[0]} on top, ${COLOR_NAMES[2]} in front)` }),
          el('div', { id: 'drSetup', className: 'tv-scramble mono' }),
          el('canvas', { className: 'tv-cube', id: 'drCube' }),
        ),
        pad,
      ),
      el(
        'div',
        { className: 'tv-right tv-aside' },
        el('p', { className: 'muted', id: 'drGoal', textContent: `Goal: ${stage.goal}` }),
        el(
          'div',
          { className: 'row' },
          button('Reveal (R)', reveal, { id: 'drReveal', className: 'btn primary' }),
          button('Next case (N)', nextCase, { id: 'drNext' }),
          button('Watch (W)', watchCase, { id: 'drWatch', title: 'Play this case in the player' }),
        ),
        el('div', { id: 'drSolution', className: 'dr-solution' }),
        el('div', { className: 'label', textContent: 'This drill' }),
        el('ol', { id: 'drTimes', className: 'tv-times' }),
      ),
    ),
  );
  document.body.append(root);
  nextCase();
  startLoop();
  // Untimed, the pad is hidden: the drill's first action takes the focus instead.
  if (pad.hidden) $('drReveal').focus();
  else pad.focus();
  setTimeout(() => exploreWhileOpen(overlay), 300);
}

function nextCase() {
  const o = overlay;
  if (!o || o.kind !== 'drill' || o.timer.busy) return;
  try {
    o.case = o.deck.next();
  } catch (e) {
    $('drSolution').textContent = `No case came up: ${e.message}`;
    return;
  }
  o.revealed = false;
  o.timer = createTimer({ now: () => performance.now(), inspection: false });
  renderDrill();
}

// While a drill is open, look for cases not yet seen, one cube at a time,
// so that the rounds grow to the whole stage without stalling the page.
function exploreWhileOpen(o) {
  if (overlay !== o || o.deck.tries >= 200) return;
  if (!o.timer.busy) {
    o.deck.explore(1);
    const found = o.deck.found;
    if (found !== o.shownFound) {
      o.shownFound = found;
      $('drCount').textContent = `${found} ${found === 1 ? 'case' : 'different cases'} found so far · ${o.deck.left} not yet drawn this round`;
    }
  }
  setTimeout(() => exploreWhileOpen(o), 120);
}

function reveal() {
  const o = overlay;
  if (!o || o.kind !== 'drill' || o.timer.running) return;
  o.revealed = true;
  renderDrill();
}

function watchCase() {
  const o = overlay;
  if (!o || o.kind !== 'drill' || o.timer.running) return;
  const c = o.case;
  closeOverlay();
  const n = c.steps.reduce((a, s) => a + s.moves.length, 0);
  host.play(c.state, { N: c.N, stages: [{ name: c.stageName, goal: c.goal, steps: c.steps }], moveCount: n, summary: `${n} moves in 1 of ${c.stageCount} stages` }, { title: `Practice · ${c.stageName}` }, { scramble: c.setup });
}

function finishDrillSolve(result) {
  const o = overlay;
  o.times.unshift({ ms: result.ms, penalty: result.penalty, name: o.case.name });
  o.revealed = true; // the name of the case comes after the attempt
  renderDrill();
}

function renderDrill() {
  const o = overlay;
  const c = o.case;
  if (!c) return;
  $('drSetup').textContent = c.setup.join(' ');
  const canvas = $('drCube');
  requestAnimationFrame(() => canvas.isConnected && drawCube(canvas, c.N, c.state));
  const found = o.deck.found;
  $('drCount').textContent = `${found} ${found === 1 ? 'case' : 'different cases'} found so far · ${o.deck.left} not yet drawn this round`;
  const sol = $('drSolution');
  if (!o.revealed) {
    sol.replaceChildren(el('p', { className: 'muted', textContent: 'Solve the case on your cube, then reveal the solution.' }));
  } else {
    sol.replaceChildren(
      el('div', { className: 'alg-name', textContent: c.name }),
      ...c.steps.map((s) => el('div', { className: 'dr-step' }, el('span', { className: 'muted', textContent: `${s.name}: ` }), el('span', { className: 'mono', textContent: s.moves.join(' ') }))),
    );
  }
  const pad = o.root.querySelector('.tv-pad');
  pad.hidden = !settings.drillTiming;
  $('drTimes').replaceChildren(
    ...o.times.map((t) => el('li', { className: 'tv-time' }, el('span', { className: 'tv-t mono', textContent: formatSolve(t) }), el('span', { className: 'small muted', textContent: ` ${t.name}` }))),
  );
  showTimerFace();
}

// --- Keys ------------------------------------------------------------------------

// Where keys are typed: text boxes, lists, editable text. A focused
// checkbox is not one: it keeps Space (to toggle it from the keyboard), but
// letters such as R and N are still the drill's.
const NOT_TYPED = ['checkbox', 'radio', 'button', 'submit', 'reset', 'range', 'color', 'file', 'image'];
const isTyping = (t) =>
  t instanceof HTMLElement &&
  (t.isContentEditable || ['SELECT', 'TEXTAREA'].includes(t.tagName) || (t.tagName === 'INPUT' && !NOT_TYPED.includes(t.type)));
const isField = (t) => isTyping(t) || (t instanceof HTMLInputElement && ['checkbox', 'radio'].includes(t.type));

// A switch clicked with the mouse hands the keys back to the timer, so
// Space times again; from the keyboard it keeps the focus, as it should.
function clickedBackToPad(box, root) {
  box.addEventListener('click', (ev) => {
    if (ev.detail > 0) requestAnimationFrame(() => root.querySelector('.tv-pad')?.focus());
  });
}

// Runs before the page's own handler (capture on the window).
function onKeyDown(ev) {
  if (overlay) {
    const o = overlay;
    // While the clock runs every key stops it, and nothing else sees it.
    if (o.timer.running) {
      ev.preventDefault();
      ev.stopPropagation();
      if (!ev.repeat) pressTimer();
      return;
    }
    if (isTyping(ev.target) || (isField(ev.target) && ev.code === 'Space')) {
      // Typing in a field never reaches the timer; Escape leaves the field.
      if (ev.key === 'Escape') {
        ev.preventDefault();
        o.root.querySelector('.tv-pad').focus();
      }
      return;
    }
    const timing = o.kind === 'timer' || settings.drillTiming;
    if (ev.code === 'Space' && timing) {
      ev.preventDefault();
      ev.stopPropagation();
      if (!ev.repeat) pressTimer();
      return;
    }
    if (ev.key === 'Escape') {
      ev.preventDefault();
      if (o.timer.busy) {
        o.timer.cancel();
        showTimerFace();
      } else closeOverlay();
      return;
    }
    if (ev.key === 'Tab') return trapTab(ev, o.root);
    // Plain Z as well as Ctrl+Z: in the desktop app Ctrl+Z belongs to the
    // Edit menu and never reaches the page.
    if (ev.key.toLowerCase() === 'z' && !ev.altKey && !ev.shiftKey && o.kind === 'timer') {
      ev.preventDefault();
      undo();
      return;
    }
    if (o.kind === 'drill' && !ev.ctrlKey && !ev.metaKey && !ev.altKey) {
      const k = ev.key.toLowerCase();
      if (k === 'r') reveal();
      else if (k === 'n') nextCase();
      else if (k === 'w') watchCase();
    }
    return;
  }
  if (drawerOpen()) {
    if (ev.key === 'Escape') {
      ev.preventDefault();
      closeDrawer();
    } else if (ev.key === 'Tab') trapTab(ev, $('drawer'));
  }
}

function onKeyUp(ev) {
  if (!overlay) return;
  const t = overlay.timer;
  if (ev.code === 'Space') {
    if (!isField(ev.target) || t.busy) {
      ev.preventDefault();
      ev.stopPropagation();
    }
    releaseTimer();
  } else if (t.phase === 'idle' || t.phase === 'inspecting') releaseTimer(); // the key that stopped the clock comes up
}

// While the clock runs, a click or touch anywhere stops it.
function onPointerDown(ev) {
  if (overlay && overlay.timer.running) {
    ev.preventDefault();
    ev.stopPropagation();
    overlay.pointer = true;
    pressTimer();
  }
}

function onPointerUp() {
  if (overlay && overlay.pointer) {
    overlay.pointer = false;
    releaseTimer();
  }
}

// --- What the page calls ------------------------------------------------------------

function init(h) {
  host = h;
  openStorage();
  window.addEventListener('keydown', onKeyDown, true);
  window.addEventListener('keyup', onKeyUp, true);
  window.addEventListener('pointerdown', onPointerDown, true);
  window.addEventListener('pointerup', onPointerUp, true);
  window.addEventListener('pointercancel', onPointerUp, true);
  // A key held while the window loses focus never comes up here: a start
  // that was being armed is called off rather than left hanging.
  window.addEventListener('blur', () => {
    if (overlay && ['holding', 'ready'].includes(overlay.timer.phase)) {
      overlay.timer.dropHold();
      showTimerFace();
    }
  });
  $('practiceBtn').addEventListener('click', openDrawer);
  $('drawerClose').addEventListener('click', closeDrawer);
  $('drawer').addEventListener('click', (ev) => ev.target === $('drawer') && closeDrawer());
}

// The page changed puzzle, method or view: a practice view belongs to
// what it was opened for, so it closes (a running time is kept first).
function leave() {
  closeOverlay();
  closeDrawer();
}

// The drawer lists the stages of the puzzle and method chosen.
function refresh() {
  if (drawerOpen()) renderExercises();
}

export { init, ownsKeys, openDrawer, closeDrawer, leave, refresh };
