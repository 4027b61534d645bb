// The page's controls around the cube: size and method, Scramble, Solve,
// Reset, Undo and Redo, the letters switch, and Back to paint.
import { methodsFor } from '../engine/solver.js';
import { applyMoves, solvedState } from '../model/sticker-cube.js';
import { describeScramble, nextScramble } from '../scramble/scrambler.js';
import { HOME_HOLD, holdWords } from '../scramble/hold.js';
import { $ } from '../view/dom.js';
import { addToLabel, app, chooseCrossColour, chooseMethod, choosePuzzle, clearMarks, keepCube, setLetters, setOrigin, showCube } from './page-state.js';
import { animateTurn, draw } from '../view/canvas-view.js';
import { changed, showMessage, showView } from './page-view.js';
import { saveView } from './saved-view.js';
import { onRestore, redo, remember, undo } from './undo.js';
import { showTurnError, showTurnHelp } from './turn-form.js';
import { stopPlay, unload } from '../player/player.js';
import * as solveView from './solve-view.js';

// Shows the size N with `cube` ({ state, origin }) on it, in the paint view.
function showSize(N, cube) {
  choosePuzzle(N, cube);
  stopPlay();
  animateTurn(null);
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
  keepCube();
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
  else if (moves.length) addToLabel(moves);
}

function setMethod(m) {
  const again = app.method !== m && solveView.showsOwnSolution();
  chooseMethod(m);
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
  chooseCrossColour(c);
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
}

function scramble() {
  stopPlay();
  remember();
  const sc = nextScramble(app.N);
  const moves = sc.moves;
  // The page's cube is drawn and solved held its own way (yellow up), not
  // as competitors hold a scramble; the note says how to copy it to a cube.
  showCube(applyMoves(app.N, solvedState(app.N), moves), { scramble: moves, kind: `${describeScramble(sc)} ${holdWords(HOME_HOLD)}, as the cube here.` });
  showMessage('');
  changed();
}

function backToPaint() {
  stopPlay();
  keepShown();
  clearMarks();
  animateTurn(null);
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
  $('speed').addEventListener('input', saveView);
  $('lettersBox').addEventListener('change', () => {
    setLetters($('lettersBox').checked);
    draw();
    saveView();
  });
  $('backToPaint').addEventListener('click', backToPaint);
  onRestore((s) => {
    if (s.N !== app.N) {
      keepCube();
      return showSize(s.N, s);
    }
    showCube(s.state, s.origin);
    showMessage('');
    changed();
  });
}
