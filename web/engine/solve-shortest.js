// The "Shortest" method: no stages a person learns, just a short way to
// solved, for fewest-moves practice and for checking a solution. The 2×2 gets
// an optimal one (the random-state scrambler's search), the 3×3 a near-optimal
// one from the scrambler's two-phase search. The 4×4 has none: a search that
// short is far beyond what a page can do in a second.
import * as cube from '../model/sticker-cube.js';
import * as pieces from '../model/piece-lookup.js';
import { solve2Optimal } from '../search/optimal-2x2.js';
import { shortest3Within, solve3TwoPhase } from '../search/two-phase-3x3.js';
const { FACES, applyMoves, geometry, isSolved } = cube;

// Slots in the order of the piece model (web/model/cubie-cube.js), each
// named by its faces in the order their stickers are read.
const CORNERS = ['URF', 'UFL', 'ULB', 'UBR', 'DFR', 'DLF', 'DBL', 'DRB'];
const EDGES = ['UR', 'UF', 'UL', 'UB', 'DR', 'DF', 'DL', 'DB', 'FR', 'FL', 'BL', 'BR'];

// The sticker of `face` on the piece that sits where the faces in `name` meet.
function stickerAt(N, name, face) {
  const g = geometry(N);
  const want = [...name].map((f) => FACES.indexOf(f));
  const list = name.length === 3 ? g.pieces.corners : g.pieces.edges.map((e) => e.stickers);
  const piece = list.find((st) => st.length === want.length && want.every((f) => st.some((i) => g.stickers[i].f === f)));
  return piece.find((i) => g.stickers[i].f === FACES.indexOf(face));
}

// The cube as pieces, each sticker read as the face whose colour it has
// (`targets[f]` is the colour face f ends with). Throws on a cube no turns
// can solve, so that no search is started that cannot end.
function readPieces(N, state, targets) {
  const faceOf = (colour) => FACES[targets.indexOf(colour)];
  const read = (names, name) => {
    const colours = [...name].map((f) => faceOf(state[stickerAt(N, name, f)]));
    const piece = names.findIndex((n) => [...n].every((f) => colours.includes(f)));
    if (piece < 0) throw new Error('This cube cannot be solved: a piece has colours no piece has.');
    return { piece, colours };
  };
  const c = { cp: [], co: [], ep: [], eo: [] };
  CORNERS.forEach((name, i) => {
    const { piece, colours } = read(CORNERS, name);
    c.cp[i] = piece;
    c.co[i] = colours.findIndex((f) => f === 'U' || f === 'D');
  });
  if (N === 3)
    EDGES.forEach((name, i) => {
      const { piece, colours } = read(EDGES, name);
      c.ep[i] = piece;
      c.eo[i] = colours[0] === EDGES[piece][0] ? 0 : 1;
    });
  const parity = (p) => p.reduce((a, v, i) => a + p.slice(i + 1).filter((w) => w < v).length, 0) % 2;
  const ok =
    new Set(c.cp).size === 8 &&
    c.co.reduce((a, b) => a + b, 0) % 3 === 0 &&
    (N !== 3 || (new Set(c.ep).size === 12 && c.eo.reduce((a, b) => a + b, 0) % 2 === 0 && parity(c.cp) === parity(c.ep)));
  if (!ok) throw new Error('This cube cannot be solved: its pieces are not in a state turns can reach.');
  return c;
}

// The 3×3 is searched six ways: held three ways (each axis once the one
// the search's first phase keeps), and each of those as the cube that undoes
// it. The search stops at the first solution short enough, so another view
// of the same cube often gives a shorter one; the shortest is kept, its
// turns named back in the cube's own frame.
const VIEWS = ['', 'x', 'z'];

function viewed(view, moves) {
  if (!view) return moves;
  // Where each face's layer is once the cube is turned by `view`.
  const g = geometry(3);
  const marked = Uint8Array.from(g.stickers, (s) => s.f);
  const turned = applyMoves(3, marked, view);
  const at = (f) => turned[f * 9 + 4];
  return moves.map((m) => FACES[at(FACES.indexOf(m[0]))] + m.slice(1));
}

// The cube that undoes `c`: a solution of it, played backwards, solves c.
function inverse(c) {
  const out = { cp: [], co: [], ep: [], eo: [] };
  c.cp.forEach((p, i) => ((out.cp[p] = i), (out.co[p] = (3 - c.co[i]) % 3)));
  c.ep.forEach((p, i) => ((out.ep[p] = i), (out.eo[p] = c.eo[i])));
  return out;
}

// A cube a few turns from solved is searched length by length from the
// fewest first, so it is solved in no more turns than it is away: the
// two-phase search takes the first solution it meets, which near solved can
// be longer than the turns that made the cube. Up to this many search nodes
// (a few tenths of a second at most; a cube ten turns from solved mostly
// needs a tenth of that), then the two-phase search as for any cube. Counted
// in nodes, so a cube gets the same solution on any machine.
const DEEPENING_NODES = 3e6;

// Solutions found elsewhere (the page's worker), by cube: the page's solve
// then takes them as they are instead of searching again on its own thread.
const found = new Map();
const keyOf = (N, state) => `${N}:${state.join('')}`;
function provide(N, state, moves) {
  // One is enough: it is asked for at once, by the solve it was found for.
  found.clear();
  found.set(keyOf(N, state), moves);
}

function shortest(N, state) {
  const given = found.get(keyOf(N, state));
  if (given) return given;
  if (N === 2) {
    const targets = pieces.cornerTargets(2, state);
    const c = readPieces(2, state, targets);
    return solve2Optimal(c);
  }
  if (N !== 3) throw new Error('The Shortest method is for the 2×2 and 3×3.');
  const near = shortest3Within(readPieces(3, state, pieces.centreTargets(3, state)), Infinity, DEEPENING_NODES);
  if (near) return near;
  let best = null;
  for (const view of VIEWS) {
    const s = view ? applyMoves(3, state, view) : state;
    const c = readPieces(3, s, pieces.centreTargets(3, s));
    for (const moves of [solve3TwoPhase(c), cube.invertMoves(solve3TwoPhase(inverse(c)))]) {
      const there = viewed(view, moves);
      if (!best || there.length < best.length) best = there;
    }
  }
  if (!isSolved(applyMoves(N, state, best), N)) throw new Error('the shortest solution does not solve the cube');
  return best;
}

const shortestStage = (N) => ({
  name: 'Shortest solution',
  goal:
    N === 2
      ? 'The cube solved in the fewest turns there are for it (quarter and half turns count one each).'
      : 'The cube solved in a near-shortest way, found by a computer search: no stages to learn, a target to compare with.',
  done: (s) => isSolved(s, N),
  steps: (s) => {
    const moves = shortest(N, s);
    return moves.length ? [{ name: `${moves.length} turns straight to solved`, moves }] : [];
  },
});

export { shortest, shortestStage, provide as provideShortest, readPieces };
