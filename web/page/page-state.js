// The page's one state: the puzzle and method chosen, the cube as it stands
// and how it got there, what is marked on it, the paint cursor and colour,
// and which view is up. Everyone reads `app`; only the named changes below
// write it, so a reset of the marks or of the cube is written once. Who
// must follow a change of puzzle or method listens (onPage) instead of
// being called.
import { methodsFor } from '../engine/solver.js';
import { applyMoves, solvedState } from '../model/sticker-cube.js';
import { layerStickers } from '../view/cube-canvas.js';

const state = {
  N: 3,
  method: 'beginner',
  // The 3×3 speed method's cross: 'both' (the shorter of white and yellow), 'white', 'yellow' or 'any'.
  crossColour: 'both',
  state: solvedState(3),
  // What the cube is, for its label: painted by hand or a scramble from
  // solved, then the moves turned since.
  origin: { painted: false, scramble: [], then: [] },
  // The cube each other size had when it was last shown: { state, origin } by size.
  kept: {},
  paintColour: 2,
  // Marks on the cube: the layer just turned, the arrow of the move, the
  // pieces that cannot be.
  highlight: null,
  arrow: null,
  outline: null,
  cursor: 4,
  letters: false,
  view: 'paint',
  // The colour each face is named by, where the cube's own stickers cannot
  // say (a playback names them by the solved cube it leads to); null: the
  // canvas reads them from the cube.
  faces: null,
};

export const app = new Proxy(state, {
  set() {
    throw new TypeError('The page state changes only through its named changes (page/page-state.js).');
  },
});

// 'leaving': the page is about to show another puzzle or go back to
// painting, so whatever was opened over the old one should close.
// 'choices': the puzzle or the method changed.
const listeners = { leaving: [], choices: [] };
export const onPage = (event, fn) => listeners[event].push(fn);
const tell = (event) => listeners[event].forEach((fn) => fn());

const origin = ({ painted = false, scramble = [], then = [], kind = '' }) => ({ painted, scramble: [...scramble], then: [...then], kind });

export function clearMarks() {
  state.faces = null;
  state.highlight = null;
  state.arrow = null;
  state.outline = null;
}

// Size N with `cube` ({ state, origin }) on it, solved when there is none,
// in the paint view. The 4×4 has no Shortest method: it goes back to Beginner.
export function choosePuzzle(N, cube) {
  tell('leaving');
  state.view = 'paint';
  state.N = N;
  if (!methodsFor(N).includes(state.method)) state.method = 'beginner';
  state.state = cube ? cube.state : solvedState(N);
  state.origin = origin(cube && cube.origin ? cube.origin : {});
  clearMarks();
  state.cursor = Math.floor((N * N) / 2) + 2 * N * N;
  tell('choices');
}

export function chooseMethod(m) {
  state.method = m;
  tell('choices');
}

export const chooseCrossColour = (c) => (state.crossColour = c);
export const setLetters = (on) => (state.letters = on);
export const setPaintColour = (c) => (state.paintColour = c);
export const setCursor = (i) => (state.cursor = i);

export function setView(v) {
  if (v === 'paint' && state.view !== 'paint') tell('leaving');
  state.view = v;
}

// The cube on show is kept for when its size comes back.
export const keepCube = () => (state.kept = { ...state.kept, [state.N]: { state: state.state, origin: state.origin } });

// Shows this cube, unmarked; its label starts from `from` when given, else
// it keeps the one it has.
export function showCube(cube, from) {
  state.state = cube;
  if (from) state.origin = origin(from);
  clearMarks();
}

export const setOrigin = (from) => (state.origin = origin(from));

// Moves made on the cube on show: turned and listed after its label.
export function turnCube(moves) {
  state.state = applyMoves(state.N, state.state, moves);
  addToLabel(moves);
  markMove(moves[moves.length - 1]);
  state.outline = null;
  state.faces = null;
}

// Moves the cube already shows (a playback left there), listed after its label.
export function addToLabel(moves) {
  state.origin = { ...state.origin, then: [...state.origin.then, ...moves] };
}

// A stroke of paint: the cube is painted by hand from now on.
export function paintCube(cube) {
  state.state = cube;
  if (!state.origin.painted) state.origin = origin({ painted: true });
  clearMarks();
}

// A position of a playback: the cube there, the layer the move into it
// turned, and the faces' names if the playback knows them.
export function showPlayed(cube, move, faces = null) {
  state.state = cube;
  markMove(move);
  state.faces = faces;
}

function markMove(move) {
  state.highlight = move ? layerStickers(state.N, move) : null;
  state.arrow = move || null;
}

// The pieces that cannot be, outlined (null for none).
export const markOutline = (stickers) => (state.outline = stickers ? new Set(stickers) : null);

// The choices a saved view brings back, before its puzzle is shown.
export function restoreChoices({ method, crossColour, letters, kept }) {
  Object.assign(state, { method, crossColour, letters, kept });
}
