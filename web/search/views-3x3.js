// The same 3×3 seen six ways: held three ways (each axis once the one a
// search treats as up–down) and each of those inverted. A solution of one
// view turns into a solution of the cube by renaming faces, or by reading
// it backwards.
import * as cubies from '../model/cubie-cube.js';
const { MOVES, multiply } = cubies;

const inverseMoves = (moves) => moves.slice().reverse().map(cubies.inverseMove);

const inverseCube = (c) => {
  const r = { cp: [], co: [], ep: [], eo: [] };
  for (let i = 0; i < 8; i++) (r.cp[c.cp[i]] = i), (r.co[c.cp[i]] = (3 - c.co[i]) % 3);
  for (let i = 0; i < 12; i++) (r.ep[c.ep[i]] = i), (r.eo[c.ep[i]] = c.eo[i]);
  return r;
};
// A quarter turn of the whole cube about the URF–DBL diagonal (U to R, R to
// F, F to U), as the slots it moves pieces between.
const DIAGONAL = { cp: [0, 4, 5, 1, 3, 7, 6, 2], co: [1, 2, 1, 2, 2, 1, 2, 1], ep: [1, 8, 5, 9, 3, 11, 7, 10, 0, 4, 6, 2], eo: [1, 0, 1, 0, 1, 0, 1, 0, 1, 1, 1, 1] };
const DIAGONAL_INV = inverseCube(DIAGONAL);
const turnAbout = (c) => multiply(multiply(DIAGONAL_INV, c), DIAGONAL);
// A turn of the cube seen about the diagonal is this turn of the cube itself.
const SEEN_AS = MOVES.map((mv) => {
  const seen = turnAbout(mv);
  const back = MOVES.findIndex((x) => cubies.sameCube(x, seen));
  if (back < 0) throw new Error('3×3 diagonal turn does not map turns to turns');
  return back;
});
const UNSEEN = [];
SEEN_AS.forEach((n, m) => (UNSEEN[n] = m));

// The cube as view v (0..5: turned about the diagonal v >> 1 times,
// inverted when v is odd).
function viewOf(cube, v) {
  let view = cube;
  for (let k = 0; k < v >> 1; k++) view = turnAbout(view);
  return v & 1 ? inverseCube(view) : view;
}

// A solution of view v (move numbers) as turns of the cube itself.
function fromView(moves, v) {
  let out = v & 1 ? inverseMoves(moves) : moves;
  for (let k = 0; k < v >> 1; k++) out = out.map((m) => UNSEEN[m]);
  return out;
}

export { inverseCube, inverseMoves, viewOf, fromView };
