// The solve view as the rest of the page sees it. The page's Solve button
// and practice both ask it to show a solution; only the player and the card
// behind it write into the view.
import { validate } from '../engine/validate.js';
import { solve } from '../engine/solver.js';
import { provideShortest } from '../engine/solve-shortest.js';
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

// The Shortest method searches in a worker of its own: a 3×3 search takes
// up to a second and its tables seconds to build, which on the page's thread
// would leave every key and click unanswered. Started when the method is
// chosen, so its tables are built before the first Solve. Where the page
// cannot start a worker, the search runs here as before.
const search = { worker: null, failed: false, asked: null, next: 0 };
const SEARCHING = 'Searching for the shortest solution…';

export function prepareShortest() {
  if (search.worker || search.failed || typeof Worker === 'undefined') return;
  try {
    search.worker = new Worker(new URL('../engine/shortest-worker.js', import.meta.url), { type: 'module' });
  } catch (e) {
    console.error(e);
    search.failed = true;
    return;
  }
  search.worker.onmessage = (e) => found(e.data);
  search.worker.onerror = (e) => {
    console.error(`The shortest-solution worker failed: ${e.message || 'no reason given'}`);
    search.worker.terminate();
    search.worker = null;
    search.failed = true;
    // A search it owed is done here instead.
    if (search.asked) {
      search.asked = null;
      $('solveBtn').removeAttribute('aria-busy');
      if ($('paintMsg').textContent === SEARCHING) showMessage('');
      solveCube();
    }
  };
}

function found({ id, moves, error }) {
  const asked = search.asked;
  if (id === undefined || !asked || asked.id !== id) return;
  search.asked = null;
  $('solveBtn').removeAttribute('aria-busy');
  if ($('paintMsg').textContent === SEARCHING) showMessage('');
  // Only for the cube and method it was asked for; anything changed since
  // makes it an answer to a question nobody is asking any more.
  const same = app.N === asked.N && app.method === 'shortest' && app.state.length === asked.state.length && app.state.every((v, i) => v === asked.state[i]);
  if (!same) return;
  if (error) {
    showMessage(`Sorry, the solver failed: ${error}`);
    return;
  }
  provideShortest(asked.N, asked.state, moves);
  solveCube(true);
}

// Whether the solve was handed to the worker (the answer then loads it).
function searchElsewhere() {
  if (app.method !== 'shortest') return false;
  prepareShortest();
  if (!search.worker) return false;
  const state = Array.from(app.state);
  search.asked = { id: ++search.next, N: app.N, state };
  search.worker.postMessage({ id: search.asked.id, N: app.N, state });
  $('solveBtn').setAttribute('aria-busy', 'true');
  showMessage(SEARCHING);
  return true;
}

// The page's Solve: the cube as painted or turned, with the method chosen.
// `searched`: the Shortest answer for this cube is in hand.
export function solveCube(searched = false) {
  stopPlay();
  const check = validate(app.N, app.state);
  if (!check.ok) {
    markOutline(check.stickers);
    showMessage(`This cube cannot be solved as painted. ${check.message}`);
    draw();
    return;
  }
  markOutline(null);
  if (!searched && searchElsewhere()) return;
  let solution;
  try {
    solution = solve(app.N, app.state, app.method, { crossColour: app.crossColour });
  } catch (e) {
    showMessage(`Sorry, the solver failed: ${e.message}`);
    return;
  }
  const methodName = `${app.N}×${app.N} ${{ speed: 'speed method', shortest: 'shortest solution' }[app.method] ?? 'beginner method'}${app.N === 4 ? ', by reduction' : ''}`;
  load(app.N, app.state, solution, { title: `Solution · ${methodName}`, kind: 'solve' });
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
