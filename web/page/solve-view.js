// The solve view as the rest of the page sees it. The page's Solve button
// and practice both ask it to show a solution; only the player and the card
// behind it write into the view.
import { validate } from '../engine/validate.js';
import { solve } from '../engine/solver.js';
import { prepareShortest, solveAsync, solvesElsewhere } from '../engine/solve-async.js';
import { $ } from '../view/dom.js';
import { app, markOutline, showCube } from './page-state.js';
import { draw } from '../view/canvas-view.js';
import { showMessage } from './page-view.js';
import { remember } from './undo.js';
import { load, player, stopPlay } from '../player/player.js';

// Shows `solution` played from the cube `from` (the page's cube when not
// given), under `title`. A cube set up from elsewhere is remembered for undo
// and takes `origin` for its label: a scramble's playback turns it in from
// solved, and a drill's set-up is where its label starts. `onEnd` runs when
// the playback first reaches its end; `end` ({ stage, big, text, action:
// { label, run } }) is what the card shows there instead of "Done".
export function show(solution, { title, from = null, origin = { scramble: [] }, onEnd = null, end = null } = {}) {
  if (from) {
    remember();
    showCube(from, origin);
  }
  load(app.N, app.state, solution, { title, onEnd, end });
}

export const stop = () => stopPlay();
export const isShown = () => app.view === 'solve';
// How many solutions have been shown since the page opened.
export const shownCount = () => player.loads;
// The moves the playback has made so far.
export const played = () => (player.model ? player.model.timeline.slice(0, player.pos).map((t) => t.move) : []);
// Whether the view shows the page's own solution of its cube (not an exercise's).
export const showsOwnSolution = () => app.view === 'solve' && player.kind === 'solve';

// A Shortest search is handed to the engine's background solve: the page
// says it is searching, and shows the answer only for the cube and method it
// was asked for (anything changed since makes it an answer to a question
// nobody is asking any more).
export { prepareShortest };
const SEARCHING = 'Searching for the shortest solution…';
let asked = null;

function searchElsewhere() {
  if (!solvesElsewhere(app.method)) return false;
  const mine = { N: app.N, method: app.method, state: Array.from(app.state) };
  asked = mine;
  $('solveBtn').setAttribute('aria-busy', 'true');
  showMessage(SEARCHING);
  const settle = () => {
    if (asked !== mine) return false;
    asked = null;
    $('solveBtn').removeAttribute('aria-busy');
    if ($('paintMsg').textContent === SEARCHING) showMessage('');
    return app.N === mine.N && app.method === mine.method && app.state.length === mine.state.length && app.state.every((v, i) => v === mine.state[i]);
  };
  solveAsync(mine.N, mine.state, mine.method, { crossColour: app.crossColour }).then(
    (solution) => settle() && loadSolution(solution),
    (e) => settle() && showMessage(`Sorry, the solver failed: ${e.message}`),
  );
  return true;
}

function loadSolution(solution) {
  const methodName = `${app.N}×${app.N} ${{ speed: 'speed method', shortest: 'shortest solution' }[app.method] ?? 'beginner method'}${app.N === 4 ? ', by reduction' : ''}`;
  load(app.N, app.state, solution, { title: `Solution · ${methodName}`, kind: 'solve' });
}

// The page's Solve: the cube as painted or turned, with the method chosen.
export function solveCube() {
  stopPlay();
  const check = validate(app.N, app.state);
  if (!check.ok) {
    markOutline(check.stickers);
    showMessage(`This cube cannot be solved as painted. ${check.message}`);
    draw();
    return;
  }
  markOutline(null);
  if (searchElsewhere()) return;
  let solution;
  try {
    solution = solve(app.N, app.state, app.method, { crossColour: app.crossColour });
  } catch (e) {
    showMessage(`Sorry, the solver failed: ${e.message}`);
    return;
  }
  loadSolution(solution);
}

// The same cube solved again, from the start of the solution on show (the method changed).
export function solveAgain() {
  showCube(player.model.states[0]);
  solveCube();
}

// The focus after a dialog over the page closed and took the focused control with it.
export function focusHome() {
  (isShown() ? $('playBtn') : $('solveBtn')).focus();
}

export const focusTitle = () => $('solveTitle').focus();
