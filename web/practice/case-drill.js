// Algorithm sets and drills by case, over the page: the library's list of a
// set with each case's picture, algorithms and times; a drill of the cases
// chosen (each set up on the user's own cube, timed, the solution hidden
// until Reveal); and a recognition drill (a picture, its name typed or
// chosen, timed). Every action works from the keyboard. Drill times,
// recognition times and the user's own algorithms go to the practice store's
// case record; the practice export carries them.
import * as L from '../engine/case-library.js';
import { setupFor, warmSetups } from '../engine/case-setup.js';
import { prepareCanvas, drawView3d } from '../view/cube-canvas.js';
import { pictureSVG } from '../view/case-picture.js';
import { $, button, el, inTyping } from '../view/dom.js';
import { caseStats, nextCase, recognitionStats, slowest } from './case-stats.js';
import { formatTime } from './stats.js';
import { errorText } from '../error-text.js';
import { createTimer } from './timer.js';
import { store } from './practice-store.js';
import { closeOverlay, openOverlay, say, showTimerFace, startLoop, wirePad } from './overlay.js';

const fmt = (ms) => (ms == null ? '–' : formatTime(ms));
const statsText = (st) => `${st.count} timed · mean ${fmt(st.mean)} · best ${fmt(st.best)} · last ${st.last.map(fmt).join(' ')}`;
const recogText = (st) =>
  st.answered ? `Recognition: ${st.count} right of ${st.answered}${st.count ? ` · mean ${fmt(st.mean)} · best ${fmt(st.best)} · last ${st.last.map(fmt).join(' ')}` : ''}` : null;

let view = null; // the open view (the overlay while it is this one), or null

// The user's own algorithms as the engine should play them.
function shareOwn() {
  L.setPreferredAlgorithms(store.ownAlgorithms());
}

const newTimer = () => createTimer({ now: () => performance.now(), inspection: false });

// The set chosen last for each puzzle, kept between visits; a view's
// choice, so a blocked storage only forgets it.
const SET_KEY = 'qprism.practice.caseSet';
function rememberedSets() {
  try {
    const kept = JSON.parse(localStorage.getItem(SET_KEY));
    return kept && typeof kept === 'object' ? kept : {};
  } catch {
    return {};
  }
}
function rememberSet(N, id) {
  try {
    localStorage.setItem(SET_KEY, JSON.stringify({ ...rememberedSets(), [N]: id }));
  } catch {
    // Not kept: the default set comes up next time.
  }
}

// Opens over the page as the shared overlay's third kind: its clock, keys
// and Tab are the timer's and the stage drill's. It opens on the set last
// chosen with puzzle N chosen on the page; `onClose` runs once it is gone.
function open({ N = 3, onClose } = {}) {
  const kept = rememberedSets()[N];
  const setId = typeof kept === 'string' && L.getSet(kept) ? kept : N === 2 ? 'cll' : 'pll';
  shareOwn();
  const root = el('div', { id: 'caseView', className: 'tv case-view' });
  root.setAttribute('role', 'dialog');
  root.setAttribute('aria-modal', 'true');
  root.setAttribute('aria-label', 'Algorithm sets and case drills');
  const o = {
    kind: 'cases',
    root,
    timer: newTimer(),
    loop: 0,
    lastShown: '',
    finish: finishCase,
    keys: caseKeys,
    escape: escapeCase,
    // Space is the clock's in a drill until the case has its time: one time per case, N deals the next.
    timing: () => o.mode === 'drill' && o.stoppedMs == null,
    restHint: () =>
      o.stoppedMs == null
        ? 'Hold Space until the digits turn green, then let go to start. R reveals the solution, N gives the next case.'
        : 'Timed. N gives the next case.',
    closed: () => {
      view = null;
      if (onClose) onClose();
    },
    mode: 'list',
    N,
    setId,
    chosen: new Set(),
    current: null,
    last: null,
    revealed: false,
    stoppedMs: null,
    answer: null,
  };
  view = o;
  openOverlay(o);
  startLoop();
  renderList();
}

const close = () => {
  if (view) closeOverlay();
};

const setOf = () => L.getSet(view.setId);
const timesOf = () => store.caseTimes();

function head(title, back) {
  return el(
    'div',
    { className: 'tv-head' },
    button('← Back', back, { id: 'cdBack', title: 'Back (Escape)' }),
    el('h2', { textContent: title }),
    el('span', { className: 'spacer' }),
    el('span', { id: 'cdSay', className: 'small muted tv-say', role: 'status' }),
  );
}

// --- The list: choose a set and the cases --------------------------------------------

function renderList() {
  view.mode = 'list';
  view.editing = null;
  const set = setOf();
  const groups = [...new Set(set.cases.map((c) => c.group))];
  const select = el('select', { id: 'cdSet', className: 'tv-select' });
  select.setAttribute('aria-label', 'Algorithm set');
  // The name, puzzle and count fit the narrow column; the set's title is the line below.
  for (const s of L.allSets()) {
    const N = s.cases[0].N;
    select.append(el('option', { value: s.id, textContent: `${s.name} (${N}×${N}) · ${s.cases.length} cases`, title: s.title, selected: s.id === view.setId }));
  }
  select.addEventListener('change', () => {
    view.setId = select.value;
    rememberSet(view.N, view.setId);
    view.chosen.clear();
    // Not while the change is being told: WebKitGTK's web process crashes
    // when a select is taken out of the page from within the change its own
    // popup made.
    const shown = view;
    setTimeout(() => {
      if (view !== shown || view.mode !== 'list') return;
      renderList();
      $('cdSet').focus();
    }, 0);
  });
  const groupButtons = groups.map((g) =>
    button(g, () => {
      // A group's button chooses that group alone; ticks add to it.
      view.chosen = new Set(set.cases.filter((c) => c.group === g).map((c) => c.id));
      renderChosen();
    }, { className: 'btn small cd-group' }),
  );
  const list = el('ul', { id: 'cdList', className: 'cd-list' });
  const times = timesOf();
  const recog = store.recognitionTimes();
  for (const c of set.cases) {
    const st = caseStats(times[c.id]);
    const rt = recogText(recognitionStats(recog[c.id]));
    const box = el('input', { type: 'checkbox', id: `cd-${c.id}`, checked: view.chosen.has(c.id) });
    box.dataset.case = c.id;
    box.addEventListener('change', () => {
      box.checked ? view.chosen.add(c.id) : view.chosen.delete(c.id);
      renderChosen();
    });
    const own = store.ownAlgorithms()[c.id];
    const edit = button(own ? 'Change yours' : 'Add your own', () => openOwnEditor(c, edit), { className: 'btn small cd-edit', id: `cd-edit-${c.id}` });
    edit.setAttribute('aria-label', `${own ? 'Change your algorithm' : 'Add your own algorithm'} for ${c.name}`);
    list.append(
      el(
        'li',
        { className: 'cd-case' },
        el('label', { className: 'cd-pick', htmlFor: box.id }, box, pictureSVG(L.casePicture(c), { size: 56, label: `Picture of ${c.name}` })),
        el(
          'div',
          { className: 'cd-info' },
          el('div', {}, el('strong', { textContent: c.name }), el('span', { className: 'small muted', textContent: ` · ${c.group}` })),
          ...c.algorithms.map((a) => el('div', { className: 'mono small', textContent: a })),
          own ? el('div', { className: 'mono small cd-own', textContent: `Yours: ${own}` }) : null,
          c.note ? el('div', { className: 'small muted', textContent: c.note }) : null,
          el('div', { className: 'small muted cd-stats', textContent: st.count ? statsText(st) : 'Not timed yet' }),
          rt ? el('div', { className: 'small muted cd-recog-stats', textContent: rt }) : null,
          el('div', { className: 'cd-own-edit' }, edit),
        ),
      ),
    );
  }
  view.root.replaceChildren(
    head('Algorithm sets', close),
    el(
      'div',
      { className: 'cd-body' },
      el(
        'div',
        { className: 'cd-controls' },
        el('label', { className: 'tv-field' }, 'Set ', select),
        el('p', { id: 'cdSetTitle', className: 'small muted cd-set-title', textContent: set.title }),
        el(
          'div',
          { className: 'row cd-groups', role: 'group', 'aria-label': 'Choose cases' },
          button('All', () => {
            set.cases.forEach((c) => view.chosen.add(c.id));
            renderChosen();
          }, { id: 'cdAll', className: 'btn small' }),
          button('None', () => {
            view.chosen.clear();
            renderChosen();
          }, { id: 'cdNone', className: 'btn small' }),
          button('The 5 I am slowest at', () => {
            const slow = slowest(set.cases.map((c) => c.id), timesOf(), 5);
            if (!slow.length) return say('No case of this set is timed yet.');
            view.chosen = new Set(slow);
            renderChosen();
          }, { id: 'cdSlow', className: 'btn small' }),
          ...groupButtons,
        ),
        el(
          'div',
          { className: 'row' },
          button('Drill the chosen cases', startDrill, { id: 'cdStart', className: 'btn primary' }),
          button('Recognition drill', startRecognition, { id: 'cdRecog' }),
          el('span', { id: 'cdChosen', className: 'small muted' }),
        ),
        el('p', { className: 'small muted', textContent: 'Tick cases (Space), or choose a group; Enter on a drill button starts it. In a drill: hold Space until the digits turn green and let go to start, any key stops; R reveals the solution, N deals the next case, Escape comes back here.' }),
      ),
      list,
    ),
  );
  renderChosen();
  if (!document.activeElement || !view.root.contains(document.activeElement)) select.focus();
  // The set's set-ups are found while the user chooses (a few hundred
  // milliseconds the first time, in slices), not when the drill starts.
  const warm = view;
  const job = warmSetups(set.cases[0].kind);
  const slice = () => {
    if (view !== warm || view.mode !== 'list') return;
    const end = performance.now() + 8;
    while (performance.now() < end) if (job.next().done) return;
    setTimeout(slice, 0);
  };
  setTimeout(slice, 50);
}

// The user's own algorithm for a case, from the list: checked against the
// case as in a drill, kept, changed or removed.
function openOwnEditor(c, opener) {
  closeOwnEditor();
  const own = store.ownAlgorithms()[c.id];
  const input = el('input', { id: 'cdListOwn', className: 'tv-name cd-own-input', value: own ?? '', placeholder: 'Your own algorithm', autocomplete: 'off' });
  input.setAttribute('aria-label', `Your own algorithm for ${c.name}`);
  const msg = el('div', { id: 'cdListOwnMsg', className: 'small', role: 'status' });
  const keep = () => {
    const r = L.checkAlgorithm(c, input.value);
    if (!r.ok) {
      msg.textContent = `Not kept: ${r.reason}`;
      return;
    }
    saveOwn(c, input.value.trim());
  };
  const box = el(
    'div',
    { className: 'cd-own-editor', id: 'cdOwnEditor' },
    el('label', { className: 'tv-field' }, 'Yours ', input),
    el(
      'div',
      { className: 'row' },
      button('Keep (Enter)', keep, { id: 'cdListOwnSave', className: 'btn small' }),
      own ? button('Remove', () => saveOwn(c, null), { id: 'cdListOwnRemove', className: 'btn small' }) : null,
      button('Cancel (Escape)', () => closeOwnEditor(true), { className: 'btn small' }),
    ),
    msg,
  );
  view.editing = { id: c.id, keep, opener };
  opener.parentElement.after(box);
  opener.hidden = true;
  input.focus();
}

function closeOwnEditor(focusOpener = false) {
  if (!view.editing) return;
  const { opener } = view.editing;
  view.editing = null;
  $('cdOwnEditor')?.remove();
  opener.hidden = false;
  if (focusOpener) opener.focus();
}

// Keeps (or, with null, removes) the user's algorithm and redraws the list
// with the case's row in view, saying what happened there.
function saveOwn(c, text) {
  const ok = store.setOwnAlgorithm(c.id, text);
  shareOwn();
  view.editing = null;
  renderList();
  const edit = document.getElementById(`cd-edit-${c.id}`);
  edit?.focus();
  const line = ok ? (text ? `Kept your algorithm for ${c.name}: the speed method plays it.` : `Removed your algorithm for ${c.name}.`) : `Could not save: ${store.saveError ?? 'storage refused it'}`;
  say(line);
}

function renderChosen() {
  for (const box of view.root.querySelectorAll('#cdList input[type=checkbox]')) box.checked = view.chosen.has(box.dataset.case);
  const n = view.chosen.size;
  $('cdChosen').textContent = n ? `${n} ${n === 1 ? 'case' : 'cases'} chosen` : 'No case chosen: a drill takes the whole set';
}

const drillIds = () => (view.chosen.size ? [...view.chosen] : setOf().cases.map((c) => c.id));

// --- The drill ---------------------------------------------------------------------------

function startDrill() {
  view.ids = drillIds();
  view.mode = 'drill';
  view.root.replaceChildren(
    head(`Drill · ${setOf().name} · ${view.ids.length} ${view.ids.length === 1 ? 'case' : 'cases'}`, renderList),
    el(
      'div',
      { className: 'tv-body' },
      el(
        'div',
        { className: 'tv-left' },
        el(
          'div',
          { className: 'tv-scramble-box' },
          el('div', { className: 'label', id: 'cdSetupLabel' }),
          el('div', { id: 'cdSetup', className: 'tv-scramble mono' }),
          el('canvas', { className: 'tv-cube cd-cube', id: 'cdCube' }),
        ),
        el(
          'div',
          { className: 'tv-pad', tabIndex: 0, id: 'cdPad' },
          el('div', { id: 'timerDigits', className: 'timer-digits mono', textContent: '0.00' }),
          el('div', { className: 'tv-penalty' }),
          el('p', { className: 'muted tv-hint' }),
        ),
      ),
      el(
        'div',
        { className: 'tv-right' },
        el('div', { className: 'row' }, button('Reveal (R)', reveal, { id: 'cdReveal', className: 'btn primary' }), button('Next case (N)', dealNext, { id: 'cdNext' })),
        el('div', { id: 'cdSolution', className: 'dr-solution' }),
        el('div', { id: 'cdCaseStats', className: 'small muted' }),
      ),
    ),
  );
  $('cdPad').setAttribute('role', 'timer');
  $('cdPad').setAttribute('aria-label', 'Case timer: hold Space, or press and hold here, until the time turns green; let go to start');
  wirePad($('cdPad'));
  dealNext();
  $('cdPad').focus();
}

function dealNext() {
  if (view.mode !== 'drill' || view.timer.busy) return;
  const id = nextCase(view.ids, timesOf(), { last: view.last });
  const c = L.getCase(id);
  view.current = c;
  view.last = id;
  view.revealed = false;
  view.stoppedMs = null;
  view.setup = setupFor(c);
  view.timer = newTimer();
  view.lastShown = '';
  const N = c.N;
  $('cdSetupLabel').textContent = `Set-up: turn a solved ${N}×${N} with these moves, yellow on top and green in front (${view.setup.turns} turns)`;
  $('cdSetup').textContent = view.setup.moves.join(' ');
  showTimerFace();
  const canvas = $('cdCube');
  requestAnimationFrame(() => {
    if (!canvas.isConnected) return;
    prepareCanvas(canvas);
    const r = canvas.getBoundingClientRect();
    const size = Math.min(r.width, r.height);
    drawView3d(canvas, N, view.setup.state, { x: (r.width - size) / 2, y: (r.height - size) / 2, size });
  });
  renderSolution();
}

function renderSolution() {
  const c = view.current;
  const sol = $('cdSolution');
  const st = caseStats(timesOf()[c.id]);
  $('cdCaseStats').textContent = view.revealed
    ? st.count
      ? `${c.name}: ${statsText(st)}`
      : `${c.name}: not timed yet`
    : '';
  if (!view.revealed) {
    sol.replaceChildren(el('p', { className: 'muted', textContent: 'Solve the case on your cube, then reveal its name and algorithm.' }));
    return;
  }
  const own = store.ownAlgorithms()[c.id];
  const input = el('input', { id: 'cdOwn', className: 'tv-name cd-own-input', value: own ?? '', placeholder: 'Your own algorithm' });
  input.setAttribute('aria-label', `Your own algorithm for ${c.name}`);
  const seen = L.heldHome(c.N, view.setup.state) ?? c.info.state;
  const parts = [
    pictureSVG(L.casePicture(c, seen), { size: 96, label: `Picture of ${c.name}, as set up` }),
    el('div', { className: 'alg-name', id: 'cdName', textContent: `${c.name} · ${c.group}` }),
    view.stoppedMs != null ? el('div', { className: 'mono', textContent: `This time: ${fmt(view.stoppedMs)}` }) : null,
    ...c.algorithms.map((a) => el('div', { className: 'mono dr-step', textContent: a })),
    el('label', { className: 'tv-field cd-own-field' }, 'Yours ', input),
    el('div', { className: 'row' }, button('Keep mine (Enter)', keepOwn, { id: 'cdOwnSave', className: 'btn small' }), own ? button('Forget mine', () => setOwn(null), { className: 'btn small' }) : null),
    el('div', { id: 'cdOwnMsg', className: 'small', role: 'status' }),
  ];
  sol.replaceChildren(...parts.filter(Boolean));
}

function keepOwn() {
  const text = $('cdOwn').value;
  const r = L.checkAlgorithm(view.current, text);
  if (!r.ok) {
    $('cdOwnMsg').textContent = `Not kept: ${r.reason}`;
    return;
  }
  setOwn(text.trim());
}

// The store takes the change at once and saves it a moment later: a save
// that fails is said where the user is, never shown as kept.
function setOwn(text) {
  const saved = store.setOwnAlgorithm(view.current.id, text);
  shareOwn();
  renderSolution();
  const msg = (t) => $('cdOwnMsg') && ($('cdOwnMsg').textContent = t);
  if (!saved) return msg(`Could not save: ${store.failed ?? 'the stored case times cannot be read, or your times are still opening'}`);
  msg('Saving…');
  saved.then(
    () => msg(text ? 'Kept: the speed method plays it for this case.' : 'Forgotten.'),
    (e) => msg(`Could not save: ${errorText(e)}`),
  );
}

function reveal() {
  if (view.mode !== 'drill' || view.timer.busy) return;
  view.revealed = true;
  renderSolution();
}

// A time stopped on the shared clock: kept in the case record, and the case shown.
function finishCase(result) {
  const ms = result.ms;
  view.stoppedMs = ms;
  const saved = store.addCaseTime(view.current.id, ms);
  if (!saved) say(`The time was not saved: ${store.failed ?? 'the stored case times cannot be read, or your times are still opening'}`);
  else saved.catch((e) => say(`The time was not saved: ${errorText(e)}`));
  view.revealed = true;
  renderSolution();
}

// --- Recognition -------------------------------------------------------------------------

function startRecognition() {
  view.ids = drillIds();
  view.mode = 'recognise';
  const names = el('datalist', { id: 'cdNames' }, ...setOf().cases.map((c) => el('option', { value: c.name })));
  const input = el('input', { id: 'cdAnswer', className: 'tv-name', autocomplete: 'off' });
  input.setAttribute('list', 'cdNames');
  input.setAttribute('aria-label', 'Name of the case');
  view.root.replaceChildren(
    head(`Recognition · ${setOf().name}`, renderList),
    el(
      'div',
      { className: 'cd-recog' },
      // Above the field: the names suggested while typing open below it.
      el('p', { id: 'cdRecogHow', className: 'small muted', textContent: 'Type the name (or choose it) and press Enter; Enter again for the next picture.' }),
      el('div', { id: 'cdPicture' }),
      el('label', { className: 'tv-field' }, 'Which case is it? ', input, names),
      el('div', { id: 'cdVerdict', role: 'status' }),
    ),
  );
  nextPicture();
  input.focus();
}

function nextPicture() {
  // Cases not yet recognised, or slow to be, come up more often.
  const right = Object.fromEntries(Object.entries(store.recognitionTimes()).map(([id, l]) => [id, l.filter((a) => a.right)]));
  const id = nextCase(view.ids, right, { last: view.last });
  view.last = id;
  view.current = L.getCase(id);
  view.answer = null;
  // Seen from a random side: the state of one of its set-ups.
  const state = L.heldHome(view.current.N, setupFor(view.current).state);
  $('cdPicture').replaceChildren(pictureSVG(L.casePicture(view.current, state), { size: 180, label: 'The case to name' }));
  $('cdAnswer').value = '';
  $('cdVerdict').textContent = '';
  view.shownAt = performance.now();
}

const norm = (t) => t.toLowerCase().replace(/[^a-z0-9]/g, '');

function answer() {
  if (view.answer) return nextPicture();
  const given = $('cdAnswer').value;
  if (!given.trim()) return;
  const ms = Math.round(performance.now() - view.shownAt);
  const c = view.current;
  // "OLL 27", "Sune" or the whole name: any of its parts will do.
  const right = [c.name, ...c.name.split(' / ')].some((n) => norm(n) === norm(given));
  view.answer = { right, ms };
  const saved = store.addRecognition(c.id, ms, right);
  const verdict = `${right ? 'Right' : `No: it is ${c.name}`} · ${formatTime(ms)}`;
  const notSaved = (why) => `${verdict} · not saved: ${why}`;
  if (!saved) $('cdVerdict').textContent = notSaved(store.failed ?? 'the stored case record cannot be read, or your times are still opening');
  else {
    $('cdVerdict').textContent = `${verdict} · ${recogText(recognitionStats(store.recognitionTimes()[c.id]))}`;
    saved.catch((e) => ($('cdVerdict').textContent = notSaved(errorText(e))));
  }
}

// --- Keys ------------------------------------------------------------------------

// Escape closes the editor of the user's algorithm, then goes from a drill
// back to the list; from the list the overlay closes the view. In a drill's
// field it is left to the overlay, which hands the keys back to the clock.
function escapeCase(ev) {
  if (view.mode === 'list') {
    if (view.editing && ev.target.closest?.('#cdOwnEditor')) {
      closeOwnEditor(true);
      return true;
    }
    return false;
  }
  if (view.mode === 'drill' && inTyping(ev.target)) return false;
  renderList();
  return true;
}

// Enter keeps or answers in the view's fields; R and N work the drill.
function caseKeys(ev) {
  const t = ev.target;
  if (inTyping(t)) {
    if (ev.key === 'Enter' && t.id === 'cdOwn') keepOwn();
    else if (ev.key === 'Enter' && t.id === 'cdAnswer') answer();
    else if (ev.key === 'Enter' && t.id === 'cdListOwn') {
      // Kept, the list is drawn again with the focus on the case's button:
      // the same Enter must not press it.
      ev.preventDefault();
      view.editing?.keep();
    }
    return;
  }
  if (view.mode !== 'drill' || ev.ctrlKey || ev.metaKey || ev.altKey) return;
  const k = ev.key.toLowerCase();
  if (k === 'r') reveal();
  else if (k === 'n') dealNext();
}

const isOpen = () => view !== null;

export { open, close, isOpen };
