// The page's one state: the puzzle and method chosen, the cube as it stands
// and how it got there, what is marked on it and how the 3D view looks at it.
// The view modules read and change this object; none keeps a copy.
import { solvedState } from '../model/sticker-cube.js';
import { DEFAULT_VIEW } from '../view/cube-canvas.js';

export const app = {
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
  rects: [],
  highlight: null,
  arrow: null,
  outline: null,
  cursor: 4,
  letters: false,
  view: 'paint',
  camera: { ...DEFAULT_VIEW },
  turn: null,
};

export function setOrigin({ painted = false, scramble = [], then = [], kind = '' }) {
  app.origin = { painted, scramble: [...scramble], then: [...then], kind };
}
