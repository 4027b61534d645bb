// Stage drills: a case of one stage set up on your own cube, the solution
// hidden until you reveal it, an optional time for each case, and the case
// played in the solve view on request.
import { COLOR_NAMES } from '../model/sticker-cube.js';
import { stagesFor } from '../engine/solver.js';
import { drawCube } from '../view/cube-canvas.js';
import { app } from '../page/page-state.js';
import * as solveView from '../page/solve-view.js';
import { $, button, el, inTyping } from '../view/dom.js';
import { createTimer } from './timer.js';
import { formatSolve } from './stats.js';
import { createDeck } from './drills.js';
import { settings } from './practice-store.js';
import { clickedBackToPad, closeOverlay, openOverlay, overlay, showTimerFace, startLoop, wirePad } from './overlay.js';
import { freshScramble } from './timer-view.js';
import { setup4 } from '../scramble/scrambler.js';

const sizeName = (N) => `${N}×${N}`;
const decks = new Map();

export function startDrill(si) {
  const N = app.N;
  const method = app.method;
  const key = `${N}-${method}-${si}`;
  if (!decks.has(key)) decks.set(key, createDeck({ N, method, stage: si, scramble: freshScramble }));
  openDrill(decks.get(key), N, method, si);
}

// R reveals, N gives the next case, W watches it in the solve view.
function drillKeys(ev) {
  if (ev.ctrlKey || ev.metaKey || ev.altKey || inTyping(ev.target)) return;
  const k = ev.key.toLowerCase();
  if (k === 'r') reveal();
  else if (k === 'n') nextCase();
  else if (k === 'w') watchCase();
}

function openDrill(deck, N, method, si) {
  solveView.stop();
  const root = el('div', { id: 'drillView', className: 'tv drill' });
  root.setAttribute('role', 'dialog');
  root.setAttribute('aria-modal', 'true');
  const stage = stagesFor(N, method)[si];
  root.setAttribute('aria-label', `Drill: ${stage.name}`);
  const o = {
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
    finish: finishDrillSolve,
    keys: drillKeys,
    timing: () => Boolean(settings.drillTiming),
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
  wirePad(pad);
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
  openOverlay(o);
  nextCase();
  startLoop();
  // Untimed, the pad is hidden: the drill's first action takes the focus instead.
  if (pad.hidden) $('drReveal').focus();
  else pad.focus();
  setTimeout(() => exploreWhileOpen(o), 300);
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
  if (!o.case.final) prepareSetup(o.case);
  renderDrill();
}

// A 4×4 case's short set-up, searched off the page's thread; the case keeps
// it for the next time it is drawn. Where the search fails, the long way
// the case came with is shown, and said to be long.
function prepareSetup(c) {
  if (c.preparing) return;
  c.preparing = setup4(c.state)
    .then((moves) => {
      c.setup = moves;
    })
    .catch((e) => {
      console.error(`4×4 set-up search failed: ${e.message}`);
      c.setupNote = 'The short set-up could not be found: this is a longer way to the same case.';
    })
    .finally(() => {
      c.final = true;
      if (overlay && overlay.kind === 'drill' && overlay.case === c) renderDrill();
    });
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
  solveView.show(
    { N: c.N, stages: [{ name: c.stageName, goal: c.goal, steps: c.steps }], moveCount: n, summary: `${n} moves in 1 of ${c.stageCount} stages` },
    { title: `Practice · ${c.stageName}`, from: c.state, origin: { scramble: c.setup } },
  );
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
  const setupBox = $('drSetup');
  setupBox.textContent = c.final ? c.setup.join(' ') : 'Preparing the set-up…';
  setupBox.classList.toggle('muted', !c.final);
  setupBox.setAttribute('aria-live', 'polite');
  setupBox.setAttribute('aria-busy', String(!c.final));
  setupBox.title = c.setupNote || '';
  const canvas = $('drCube');
  requestAnimationFrame(() => canvas.isConnected && drawCube(canvas, c.N, c.state, { faces: c.faces }));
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
