// The page's controls around the cube: size and method, Scramble, Solve,
// Reset, Undo and Redo, the letters switch, and Back to paint.
import { methodsFor } from '../engine/solver.js';
import { applyMoves, solvedState } from '../model/sticker-cube.js';
import { describeScramble, nextScramble } from '../scramble/scrambler.js';
import { HOME_HOLD, holdWords } from '../scramble/hold.js';
import * as practice from '../practice/practice.js';
import { $ } from '../view/dom.js';
import { app, setOrigin } from './page-state.js';
import { draw } from '../view/canvas-view.js';
import { changed, showMessage, showView } from './page-view.js';
import { saveView } from './saved-view.js';
import { onRestore, redo, remember, undo } from './undo.js';
import { showTurnError, showTurnHelp } from './turn-form.js';
import { stopPlay, unload } from '../player/player.js';
import * as solveView from './solve-view.js';

// Shows the size N with `cube` ({ state, origin }) on it, in the paint view.
function showSize(N, cube) {
  practice.leave();
  stopPlay();
  app.N = N;
  // The 4×4 has no Shortest method: it goes back to Beginner.
  if (!methodsFor(N).includes(app.method)) app.method = 'beginner';
  app.state = cube ? cube.state : solvedState(N);
  setOrigin(cube ? cube.origin : {});
  app.highlight = null;
  app.arrow = null;
  app.outline = null;
  app.turn = null;
  app.cursor = Math.floor((N * N) / 2) + 2 * N * N;
  unload();
  showView('paint');
  showMessage('');
  showTurnError('');
  showTurnHelp(N);
  markChoices();
  changed();
}

// The size N with the cube it kept (solved if it has none yet), as the page opens.
export const setSize = (N) => showSize(N, app.kept[N]);

// Another size: the cube on show is kept for when its size comes back, as
// the solve view shows it. The size on show is no change at all.
function switchSize(N) {
  if (N === app.N) return;
  // Undo brings back the cube as shown, with its label.
  keepShown();
  remember();
  app.kept[app.N] = { state: app.state, origin: app.origin };
  showSize(N, app.kept[N]);
}

function reset() {
  remember();
  showSize(app.N, null);
}

// Leaving the solve view, the cube stays where the playback left it, and
// its label says so.
function keepShown() {
  if (app.view !== 'solve') return;
  const moves = solveView.played();
  // From solved, what was played is the scramble (a full-solve exercise).
  const { painted, scramble: scrambled, then } = app.origin;
  if (moves.length && !painted && !scrambled.length && !then.length) setOrigin({ scramble: moves });
  else if (moves.length) app.origin = { ...app.origin, then: [...then, ...moves] };
}

function setMethod(m) {
  const again = app.method !== m && solveView.showsOwnSolution();
  app.method = m;
  if (m === 'shortest') solveView.prepareShortest();
  markChoices();
  saveView();
  // The solution on show must be one for the method that is marked.
  if (again) solveView.solveAgain();
}

// The speed method's cross colour: the shorter of white and yellow unless
// the user picks one (or any colour).
function setCrossColour(c) {
  const again = app.crossColour !== c && app.N === 3 && app.method === 'speed' && solveView.showsOwnSolution();
  app.crossColour = c;
  saveView();
  if (again) solveView.solveAgain();
}

function markChoices() {
  for (const b of document.querySelectorAll('[data-size]')) b.setAttribute('aria-pressed', String(Number(b.dataset.size) === app.N));
  for (const b of document.querySelectorAll('[data-method]')) {
    b.setAttribute('aria-pressed', String(b.dataset.method === app.method));
    b.disabled = !methodsFor(app.N).includes(b.dataset.method);
  }
  $('crossPick').hidden = !(app.N === 3 && app.method === 'speed');
  $('crossColour').value = app.crossColour;
  practice.refresh();
}

function scramble() {
  stopPlay();
  remember();
  const sc = nextScramble(app.N);
  const moves = sc.moves;
  app.state = applyMoves(app.N, solvedState(app.N), moves);
  // The page's cube is drawn and solved held its own way (yellow up), not
  // as competitors hold a scramble; the note says how to copy it to a cube.
  setOrigin({ scramble: moves, kind: `${describeScramble(sc)} ${holdWords(HOME_HOLD)}, as the cube here.` });
  app.highlight = null;
  app.arrow = null;
  app.outline = null;
  showMessage('');
  changed();
}

function backToPaint() {
  practice.leave();
  stopPlay();
  keepShown();
  app.highlight = null;
  app.arrow = null;
  app.turn = null;
  unload();
  showView('paint');
  changed();
  $('solveBtn').focus();
}

export function wireControls() {
  for (const b of document.querySelectorAll('[data-size]')) b.addEventListener('click', () => switchSize(Number(b.dataset.size)));
  for (const b of document.querySelectorAll('[data-method]')) b.addEventListener('click', () => setMethod(b.dataset.method));
  $('crossColour').addEventListener('change', () => setCrossColour($('crossColour').value));
  $('scrambleBtn').addEventListener('click', scramble);
  $('solveBtn').addEventListener('click', () => solveView.solveCube());
  $('resetBtn').addEventListener('click', reset);
  $('undoBtn').addEventListener('click', undo);
  $('redoBtn').addEventListener('click', redo);
  $('lettersBox').addEventListener('change', () => {
    app.letters = $('lettersBox').checked;
    draw();
    saveView();
  });
  $('backToPaint').addEventListener('click', backToPaint);
  onRestore((s) => {
    if (s.N !== app.N) {
      app.kept[app.N] = { state: app.state, origin: app.origin };
      return showSize(s.N, s);
    }
    app.state = s.state;
    app.origin = s.origin;
    app.highlight = null;
    showMessage('');
    changed();
  });
}
