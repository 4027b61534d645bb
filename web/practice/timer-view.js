// The timer view: a fresh scramble for every solve, the clock, the
// session's statistics and chart, the sessions of each puzzle, typed times,
// export and import. Its list of times is solve-list.js, a solve in full
// solve-detail.js, the walk through a scramble before a solve full-solve.js.
import { drawCube } from '../view/cube-canvas.js';
import { app } from '../page/page-state.js';
import { nextScramble, yieldToFrame } from '../scramble/scrambler.js';
import { holdWords, scrambledFrom } from '../scramble/hold.js';
import * as solveView from '../page/solve-view.js';
import { $, button, el, inTyping } from '../view/dom.js';
import { createTimer, INSPECTION_CHOICES, INSPECTION_MS, MAX_TIMER_PHASES, sessionTiming } from './timer.js';
import { formatSolve, formatTime, readTyped } from './stats.js';
import { attempt, settings, store, storeProblems } from './practice-store.js';
import { clickedBackToPad, closeOverlay, openOverlay, overlay, say, showTimerFace, startLoop, wirePad } from './overlay.js';
import { renderStats, spreadText } from './stats-table.js';
import { FORMATS, newRound, resultSheet, roundResult, roundsOf } from './competition.js';
import { recordsSaid } from './stats-detail.js';
import { renderChart } from './time-chart.js';
import { renderStages } from './stage-view.js';
import { EXPORT_KINDS, exportLabel, exportSessions, importSessions } from './session-io.js';
import { backupState, checkBackups, restoreBackup, takeNotice } from './backup-keeper.js';
import { closeDetail, deleteOne, keyTarget, openDetail, penaltyFor, renderDetail } from './solve-detail.js';
import { dateText, moveInList, renderTimes, watchList } from './solve-list.js';
import { pendingScramble, scrambleTimed, walkScramble } from './full-solve.js';
import { stackmatControls } from './stackmat-view.js'; // Stackmat
import { createCubeSolve, keyTurn } from './cube-solve.js';
import { parseMove, splitMoves } from '../model/sticker-cube.js';

const sizeName = (N) => `${N}×${N}`;

// A new scramble for the puzzle; every solve gets its own, through the
// page's one scramble source.
export const freshScramble = (N) => [...nextScramble(N).moves];

// A session not yet given its own settings follows the earlier switch for every session.
const targetOf = (s) => (Number.isInteger(s?.timing?.target) && s.timing.target > 0 ? s.timing.target : null);
const roundOf = (s) => (s?.timing?.round && FORMATS[s.timing.round.format] ? s.timing.round : null);
// A competition round is inspected, 15 s as competitions do.
const timingOf = (s) => {
  const t = sessionTiming(s, { inspection: settings.inspection ? INSPECTION_MS : 0 });
  return roundOf(s) ? { ...t, inspection: INSPECTION_MS } : t;
};
// The round's rules: the cut-off is met in the first two attempts of five, the first of three.
const roundRules = (r) => ({ format: r.format, cutoff: r.cutoffMs ? { attempts: r.format === 'ao5' ? 2 : 1, ms: r.cutoffMs } : null, timeLimitMs: r.limitMs ?? null });

export function openTimer(N, scramble) {
  scramble ??= pendingScramble(N);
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
    timer: createTimer({ now: () => performance.now(), inspection: timingOf(session).inspection, holdMs: timingOf(session).hold, phases: timingOf(session).phases }),
    loop: 0,
    lastShown: '',
    finish: finishSolve,
    keys: timerKeys,
    render: renderTimerView,
    // Escape in a field of the page's own goes back to the clock; in the detail, or
    // anywhere else, it closes the detail first.
    escape: (ev) => !(inTyping(ev.target) && !ev.target.closest('.tv-detail')) && closeDetail(),
    restHint: () =>
      o.timer.inspection
        ? `Ready. Press Space to start the ${o.timer.inspection / 1000} s inspection; then hold Space until the digits turn green and let go to start.`
        : 'Ready. Hold Space (or press and hold here) until the digits turn green, then let go to start.',
    // While a solve's detail is open, Tab stays in it.
    tabRoot: () => (o.detailId ? $('tvDetail') : null),
    detailId: null,
    // On the cube on screen the turns time the solve, not Space.
    cubeSolve: null,
    timing: () => !o.cubeSolve,
    face: () => o.cubeSolve && cubeFace(o),
    cubeKeys: (ev) => cubeKeys(o, ev),
  };
  buildTimerView(o);
  openOverlay(o);
  renderTimerView();
  // The date formatter takes a while to make the first time: made while the
  // page is idle, not by the first time listed.
  (globalThis.requestIdleCallback ?? setTimeout)(() => dateText(0));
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


// A time typed in instead of timed (a hardware timer's): it takes the
// scramble shown, as a timed solve does, and counts in every statistic.
function addTyped() {
  const box = $('tvTyped');
  const r = readTyped(box.value);
  if (!r.solve) {
    const typed = box.value.trim();
    say(r.error
      ? `"${typed}" is not kept: ${r.error}.`
      : `"${typed}" is not a time: type it as 12.34, 1:02.50, DNF or 12.34+ (a +2 solve shown with its two seconds).`);
    return;
  }
  box.value = '';
  finishSolve(r.solve);
  box.focus();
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
  // The session's inspection and hold, kept with it.
  const choose = (id, label, choices, key) => {
    const sel = el('select', { id, className: 'tv-select' }, ...choices.map(([ms, text]) => el('option', { value: String(ms), textContent: text })));
    sel.setAttribute('aria-label', label);
    sel.addEventListener('change', () => {
      const s = store.get(o.sessionId);
      const refused = attempt(() => store.setTiming(o.sessionId, { ...timingOf(s), [key]: Number(sel.value) }));
      renderTimerView();
      say(refused ?? `${label}: ${sel.selectedOptions[0].textContent} for "${s.name}".`);
    });
    clickedBackToPad(sel, o.root);
    return sel;
  };
  const inspection = choose('tvInspection', 'Inspection', INSPECTION_CHOICES.map((ms) => [ms, ms ? `${ms / 1000} s` : 'off']), 'inspection');
  const hold = choose('tvHoldTime', 'Hold before a start', Array.from({ length: 11 }, (_, i) => [i * 100, `${i / 10} s`]), 'hold');
  // Timed in phases (2: cross and the rest; 4: cross, F2L, OLL, PLL): a press ends each.
  const phases = choose('tvPhases', 'Phases', Array.from({ length: MAX_TIMER_PHASES }, (_, i) => [i + 1, i ? String(i + 1) : '1 (off)']), 'phases');
  const onScreen = el('input', { type: 'checkbox', id: 'tvOnScreen' });
  onScreen.addEventListener('change', () => {
    o.cubeSolve = null;
    o.onScreen = onScreen.checked;
    renderTimerView();
    say(onScreen.checked
      ? `Solve on the cube on screen: the scramble is on it. Turn with the keys (I K: R R', J F: U U', H G: F F', S L: D D', D E: L L', W O: B B', ; A: y y'; the Help lists all) or type turns; the first turn that is not a whole-cube turn starts the clock${o.timer.inspection ? ', Space starts the inspection' : ''}, and it stops when the cube is solved.`
      : 'The clock times your own cube again: hold Space to start.');
  });
  clickedBackToPad(onScreen, o.root);
  const sound = el('input', { type: 'checkbox', id: 'tvSound', checked: settings.sound });
  sound.addEventListener('change', () => {
    settings.sound = sound.checked;
    settings.save();
  });
  const file = el('input', { type: 'file', id: 'tvImportFile', accept: '.json,.csv,application/json,text/csv', hidden: true });
  clickedBackToPad(sound, o.root);
  const stackmat = stackmatControls(); // Stackmat
  clickedBackToPad(stackmat.box, o.root); // Stackmat
  file.addEventListener('change', async () => {
    const said = await importSessions(file, say);
    if (said == null) return;
    // An import that added sessions opens the newest of this puzzle's.
    overlay.sessionId = store.currentSession(overlay.N).id;
    renderTimerView();
    say(said);
    checkBackups();
  });

  // The session's target time: typed as a time, empty for none.
  const target = el('input', { id: 'tvTarget', className: 'tv-name mono tv-target', maxLength: 10, autocomplete: 'off', spellcheck: false, placeholder: 'none' });
  target.setAttribute('aria-label', 'Target time for this session');
  target.addEventListener('change', () => {
    const s = store.get(o.sessionId);
    const text = target.value.trim();
    const read = text ? readTyped(text).solve : null;
    if (text && (!read || read.penalty !== '')) {
      say(`"${text}" is not a target time; type one such as 12.00 or 1:05.00.`);
      target.value = targetOf(s) ? formatTime(targetOf(s)) : '';
      return;
    }
    const ms = read ? read.ms : null;
    const refused = attempt(() => store.setTiming(o.sessionId, { ...timingOf(s), target: ms }));
    renderTimerView();
    say(refused ?? (ms ? `Target: ${formatTime(ms)} for "${s.name}".` : `No target for "${s.name}".`));
  });

  // The session's kind: practice, or a competition round of five or three.
  const kind = el('select', { id: 'tvKind', className: 'tv-select' },
    el('option', { value: '', textContent: 'Practice' }),
    ...Object.keys(FORMATS).map((k) => el('option', { value: k, textContent: `Round: ${k}` })));
  kind.setAttribute('aria-label', 'Kind of session');
  const roundTime = (id, label, key) => {
    const input = el('input', { id, className: 'tv-name mono tv-target', maxLength: 10, autocomplete: 'off', spellcheck: false, placeholder: 'none' });
    input.setAttribute('aria-label', label);
    input.addEventListener('change', () => {
      const s = store.get(o.sessionId);
      const text = input.value.trim();
      const read = text ? readTyped(text).solve : null;
      if (text && (!read || read.penalty !== '')) {
        say(`"${text}" is not a time; type one such as 20.00 or 10:00.00.`);
        renderTimerView();
        return;
      }
      const refused = attempt(() => store.setTiming(o.sessionId, { ...timingOf(s), round: { ...roundOf(s), [key]: read ? read.ms : null } }));
      renderTimerView();
      say(refused ?? `${label}: ${read ? formatTime(read.ms) : 'none'} for "${s.name}".`);
    });
    return input;
  };
  const cutoff = roundTime('tvCutoff', 'Cut-off', 'cutoffMs');
  const limit = roundTime('tvLimit', 'Time limit', 'limitMs');
  kind.addEventListener('change', () => {
    const s = store.get(o.sessionId);
    const refused = attempt(() => store.setTiming(o.sessionId, { ...timingOf(s), round: kind.value ? { ...roundOf(s), format: kind.value } : null }));
    renderTimerView();
    say(refused ?? (kind.value ? `"${s.name}" runs as rounds: ${FORMATS[kind.value].name.toLowerCase()}, with 15 s inspection, one attempt at a time.` : `"${s.name}" is a practice session again.`));
  });

  // The other timers' layouts, by name; the choice goes back to its title once used.
  const exportFor = el('select', { id: 'tvExportAs', className: 'tv-select', title: 'Every session, in a layout another timer reads' },
    el('option', { value: '', textContent: 'Export for…' }),
    ...EXPORT_KINDS.filter((k) => k !== 'json' && k !== 'csv').map((k) => el('option', { value: k, textContent: exportLabel(k) })));
  exportFor.setAttribute('aria-label', 'Export every session for another timer');
  exportFor.addEventListener('change', async () => {
    const kind = exportFor.value;
    exportFor.value = '';
    if (kind) say(await exportSessions(kind, say));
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
    el('label', { className: 'tv-field' }, 'Inspection ', inspection),
    el('label', { className: 'tv-field' }, 'Hold ', hold),
    el('label', { className: 'tv-field' }, 'Phases ', phases),
    el('label', { className: 'tv-check' }, onScreen, ' On-screen cube'),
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
    el('canvas', { id: 'tvLive', className: 'tv-live', hidden: true }),
    el('label', { className: 'tv-field tv-turns', hidden: true, id: 'tvTurnsBox' }, 'Type turns ',
      el('input', { id: 'tvTurns', className: 'tv-name mono', maxLength: 200, autocomplete: 'off', spellcheck: false, placeholder: "R U R' U'" })),
  );
  pad.setAttribute('role', 'timer');
  pad.setAttribute('aria-label', 'Timer: hold Space, or press and hold here, until the time turns green; let go to start');
  wirePad(pad);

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
    stackmat.key, // Stackmat
    el('div', { className: 'tv-spread small tv-aside' },
      el('span', { id: 'tvSpread', className: 'mono' }),
      el('label', { className: 'tv-field' }, ' Target ', target),
      kind,
      el('span', { id: 'tvRoundTimes', className: 'tv-round-times' },
        el('label', { className: 'tv-field' }, 'Cut-off ', cutoff),
        el('label', { className: 'tv-field' }, ' Limit ', limit))),
  );
  left.querySelector('#tvCube').setAttribute('aria-label', 'The scrambled cube, unfolded, as held: white on top, green in front');

  const right = el(
    'div',
    { className: 'tv-right tv-aside' },
    el('table', { id: 'tvStats', className: 'tv-stats' }),
    el('div', { id: 'tvChart', className: 'tv-chart' }),
    el('div', { id: 'tvStages', className: 'tv-stages', hidden: true }),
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
    el('p', { id: 'tvMsg', className: 'small muted tv-say', role: 'status' }),
    el('div', { id: 'tvBackupPanel', className: 'tv-backups small', hidden: true },
      el('div', { className: 'label', textContent: 'Backups' })),
    el(
      'div',
      { className: 'tv-times-head' },
      el('div', { className: 'label', id: 'tvCount' }),
      // Every session in another timer's layout, as the exports above are.
      exportFor,
      button('Undo', undo, { id: 'tvUndo', title: 'Undo the last change in this session (Z)' }),
    ),
    el('ol', { id: 'tvTimes', className: 'tv-times', reversed: true }),
    el('div', { id: 'tvDetail', className: 'tv-detail', hidden: true, tabIndex: -1, role: 'dialog' }),
  );
  const times = right.querySelector('#tvTimes');
  watchList(o, times);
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
  // What was said of another session is not said of this one.
  if (o.saidAbout !== undefined && o.saidAbout !== s.id) {
    $('tvMsg').textContent = '';
    o.saidAbout = undefined;
  }
  $('tvTitle').textContent = `Timer · ${sizeName(o.N)}`;
  const notice = takeNotice();
  if (notice) say(notice);
  showSessions($('tvSession'), s);
  if (document.activeElement !== $('tvName')) $('tvName').value = s.name;
  // The clock takes the session's settings between solves (a solve under way keeps its own).
  const timing = timingOf(s);
  $('tvInspection').value = String(timing.inspection);
  $('tvHoldTime').value = String(timing.hold);
  $('tvPhases').value = String(timing.phases);
  o.timer.setInspection(timing.inspection);
  o.timer.setHold(timing.hold);
  o.timer.setPhases(timing.phases);
  showOnScreen(o, timing);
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
  const round = roundOf(s);
  $('tvKind').value = round ? round.format : '';
  $('tvRoundTimes').hidden = !round;
  for (const [id, key] of [['tvCutoff', 'cutoffMs'], ['tvLimit', 'limitMs']])
    if (document.activeElement !== $(id)) $(id).value = round?.[key] ? formatTime(round[key]) : '';
  $('tvInspection').disabled = Boolean(round);
  if (round) {
    // The round under way, or the last one, as its result sheet.
    const rounds = roundsOf(s.solves, roundRules(round));
    const last = rounds.at(-1);
    $('tvSpread').textContent = last
      ? `Round ${rounds.length}: ${resultSheet(last).join(' · ')}${roundResult(last).done ? ` · the next solve starts round ${rounds.length + 1}.` : ''}`
      : `Round 1: ${resultSheet(newRound(roundRules(round)))[0]}; no attempts yet.`;
  } else $('tvSpread').textContent = spreadText(s, targetOf(s));
  if (document.activeElement !== $('tvTarget')) $('tvTarget').value = targetOf(s) ? formatTime(targetOf(s)) : '';
  o.stats = st;
  renderChart($('tvChart'), s.solves, st);
  renderStages($('tvStages'), s);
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

// The sessions of every puzzle in the select, each with its count, under
// a heading for each puzzle that has any: the options change in place while
// the same sessions are listed (a solve added changes one count), and are
// made anew only when the list changes.
function showSessions(sel, shown) {
  const want = [2, 3, 4]
    .map((N) => ({ label: sizeName(N), list: store.list(N).map((x) => ({ id: x.id, text: `${x.name} (${x.solves.length})` })) }))
    .filter((g) => g.list.length);
  const groups = sel.children;
  const same = groups.length === want.length && want.every((g, k) => groups[k].label === g.label && groups[k].children.length === g.list.length && g.list.every((x, i) => groups[k].children[i].value === x.id));
  if (same) {
    want.forEach((g, k) => g.list.forEach((x, i) => {
      const option = groups[k].children[i];
      if (option.textContent !== x.text) option.textContent = x.text;
    }));
  } else {
    sel.replaceChildren(
      ...want.map((g) => {
        const group = el('optgroup', { label: g.label });
        for (const x of g.list) group.append(el('option', { value: x.id, textContent: x.text }));
        return group;
      }),
    );
  }
  if (sel.value !== shown.id) sel.value = shown.id;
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
  const solve = store.addSolve(s.id, { ms: result.ms, penalty: result.penalty, scramble: o.scramble.join(' '), phases: result.phases, inspection: result.inspection, moves: result.moves });
  scrambleTimed(o.scramble);
  o.scramble = freshScramble(o.N);
  // The newest time is at the top (setting the scroll lays the page out: only when needed).
  if (o.listTop) {
    $('tvTimes').scrollTop = 0;
    o.listTop = 0;
  }
  renderTimerView();
  // A failed save is told by the store's listener when the write fails.
  if (!store.open) say(`${formatSolve(solve)}: your earlier times are still opening; this one joins them once they are.`);
  else say(`Solve ${s.solves.length}: ${formatSolve(solve)}.${store.unkept() ? ` ${store.unkept()}` : recordsSaid(o.stats)}`);
  checkBackups().then(() => {
    if ($('tvBackupPanel') && !$('tvBackupPanel').hidden) renderBackups();
  });
}

// --- Backups ----------------------------------------------------------------------

// Shown from the practice drawer's Backups, over the list of times; Escape or Close hides it.
export function showBackups() {
  const panel = $('tvBackupPanel');
  if (!panel) return;
  panel.hidden = false;
  renderBackups();
}

// The panel: when and where the last backup was made, then every backup
// kept (date, number of solves), each restored after a confirmation.
async function renderBackups(confirming = null) {
  const panel = $('tvBackupPanel');
  if (!panel) return;
  const b = await backupState();
  if (!panel.isConnected) return;
  const rows = [];
  if (!b.kept) rows.push(el('p', { className: 'muted', textContent: 'Automatic backups are made in the desktop window, where your times are kept.' }));
  else {
    const last = b.list[0];
    rows.push(el('p', { id: 'tvBackupLast', textContent: last ? `Last backup: ${dateText(last.at)}, ${last.solves} ${last.solves === 1 ? 'solve' : 'solves'}, in ${b.folder}.` : `No backup yet: the first is made after your first solve, in ${b.folder ?? 'the data folder'}.` }));
    if (b.failure) rows.push(el('p', { className: 'tv-warn', textContent: `The last backup failed (${b.failure}); it is tried again after your next solve.` }));
    const list = el('ul', { id: 'tvBackupList', className: 'tv-backup-list' });
    for (const x of b.list) {
      const item = el('li', {}, el('span', { className: 'mono', textContent: `${dateText(x.at)} · ${x.solves} ${x.solves === 1 ? 'solve' : 'solves'} ` }));
      if (confirming === x.name)
        item.append(
          el('span', { textContent: 'Restore this backup? Your present history is backed up first. ' }),
          button('Restore', async () => {
            say(`Restoring the backup of ${dateText(x.at)}…`);
            const said = await restoreBackup(x.name);
            // A restore that brought sessions back opens the newest of this puzzle's, as an import does.
            overlay.sessionId = store.currentSession(overlay.N).id;
            renderTimerView();
            say(said);
            renderBackups();
          }, { className: 'btn tv-restore-yes' }),
          button('Keep as is', () => renderBackups(), { className: 'btn' }),
        );
      else item.append(button('Restore…', () => renderBackups(x.name), { className: 'btn tv-restore', title: `Restore the backup of ${dateText(x.at)}` }));
      list.append(item);
    }
    rows.push(list);
  }
  const close = button('Close', () => {
    panel.hidden = true;
  }, { id: 'tvBackupsClose', title: 'Hide the backups' });
  panel.replaceChildren(el('div', { className: 'tv-times-head' }, el('div', { className: 'label', textContent: 'Backups' }), close), ...rows);
}



// Walks the scramble in the page's player; at its end the timer comes back
// with the same scramble.
function stepThrough() {
  const o = overlay;
  const { N, scramble } = o;
  if (o.sessionId) store.setCurrent(N, o.sessionId);
  closeOverlay();
  walkScramble(N, scramble, openTimer);
}

export function startFullSolve() {
  const N = app.N;
  walkScramble(N, freshScramble(N), openTimer);
}

// --- The cube on screen -------------------------------------------------------------

// The solve under way on the cube on screen, made for the scramble shown
// (afresh after each solve: a new scramble is a new cube).
function showOnScreen(o, timing) {
  const on = Boolean(o.onScreen);
  // The cube on screen is the scramble's picture too.
  o.root.classList.toggle('onscreen', on);
  $('tvLive').hidden = !on;
  $('tvTurnsBox').hidden = !on;
  if (!on) {
    o.cubeSolve = null;
    return;
  }
  if (!o.cubeSolve || o.cubeSolve.scramble !== o.scramble) {
    o.cubeSolve = createCubeSolve({ N: o.N, scramble: o.scramble, now: () => performance.now(), inspection: timing.inspection });
    drawLive(o);
  }
}

// Every turn drawn in the next frame; turns that come faster than frames
// are drawn together, the picture showing the newest.
function drawLive(o) {
  if (o.liveFrame) return;
  o.liveFrame = requestAnimationFrame(() => {
    o.liveFrame = 0;
    const canvas = $('tvLive');
    if (!canvas || !canvas.isConnected || !o.cubeSolve) return;
    drawCube(canvas, o.N, o.cubeSolve.cube);
    canvas.dataset.turns = String(o.cubeSolve.moves.length);
  });
}

function cubeFace(o) {
  const c = o.cubeSolve;
  const v = c.view();
  if (c.phase === 'ready') v.hint = o.timer.inspection ? 'Space starts the inspection; the first turn starts the clock.' : 'The first turn that is not a whole-cube turn starts the clock.';
  else if (c.phase === 'inspecting') v.hint = 'Inspecting: whole-cube turns are free; the first other turn starts the clock.';
  else if (c.phase === 'running') v.hint = 'Solving: the clock stops when the cube is solved. Escape gives up (DNF).';
  return v;
}

function turnOnScreen(o, moves) {
  let result = null;
  for (const m of moves) {
    result = o.cubeSolve.turn(m);
    if (result) break;
  }
  drawLive(o);
  if (result) finishSolve(result);
}

// The turn keys, Space for the inspection, Escape to give up; while the clock
// runs no other key reaches the page (no undo, no penalty while timed). The
// typed turns go in on Enter.
function cubeKeys(o, ev) {
  const c = o.cubeSolve;
  if (!c || ev.ctrlKey || ev.metaKey || ev.altKey) return false;
  if (ev.target === $('tvTurns')) {
    if (ev.key !== 'Enter') return c.phase === 'running' || c.phase === 'inspecting';
    ev.preventDefault();
    const box = $('tvTurns');
    try {
      const moves = splitMoves(box.value.trim());
      // The whole line is checked before any of it is turned.
      for (const m of moves) parseMove(o.N, m);
      box.value = '';
      turnOnScreen(o, moves);
    } catch (e) {
      say(`"${box.value.trim()}" is not turned: ${e.message}.`);
    }
    return true;
  }
  if (inTyping(ev.target)) return false;
  const running = c.phase === 'running' || c.phase === 'inspecting';
  if (ev.key === 'Escape') {
    if (c.phase === 'inspecting') {
      // Called off before a turn: the same scramble, back on a fresh cube.
      ev.preventDefault();
      o.cubeSolve = null;
      renderTimerView();
      return true;
    }
    if (c.phase !== 'running') return false;
    ev.preventDefault();
    finishSolve(c.abandon());
    return true;
  }
  if (ev.code === 'Space') {
    ev.preventDefault();
    c.beginInspection();
    showTimerFace();
    return true;
  }
  const move = keyTurn(ev.code, o.N);
  if (move) {
    ev.preventDefault();
    if (!ev.repeat) turnOnScreen(o, [move]);
    return true;
  }
  if (running) ev.preventDefault();
  return running;
}
