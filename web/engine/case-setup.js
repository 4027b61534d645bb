// Set-ups for drilling a case on a real cube: a random state that has
// exactly that case, written as a sequence from solved by the random-state
// searches. For the last-layer sets everything below the top is solved and
// the top is drawn at random among the states of the case (so the turn of
// the top before the algorithm and the one after it vary wherever the case
// looks different from another side); for the pairs the cross is solved,
// the pair stands as the case has it and every other piece is anywhere.
//
// The set-ups of a kind have lengths drawn the same way whatever the case
// (two lengths, each as likely): a shortest way would give the case away
// by its length (the Y permutation always 13, the H always 10), and one
// fixed way per side is learnt by heart instead of the case. No set-up is
// handed out twice while the page is open.
import * as cube from '../model/sticker-cube.js';
import * as cubies from '../model/cubie-cube.js';
import * as pieces from '../model/piece-lookup.js';
import * as L from './case-library.js';
import { searchViews3, solve3Exactly } from '../search/two-phase-3x3.js';
import { runUntil } from '../search/slices.js';
import { solve2Optimal } from '../search/optimal-2x2.js';
import { readPieces } from './solve-shortest.js';
import { prepare3, prepareMore3 } from '../search/tables-3x3.js';
import { prepare2 } from '../search/tables-2x2.js';
import { solve2Exactly } from '../search/random-state-2x2.js';
const { applyMoves, geometry, solvedState } = cube;

// Turns per set-up, per kind: this many or one more, drawn for each set-up
// before its case is looked at. As few as nearly every state of the kind is
// reached in by the search within a few milliseconds; one length alone
// would not do, since for some states the search finds a way of even
// length far sooner than one of odd length, and for others the reverse.
// The pairs leave far more of the cube to chance, and need more.
const LENGTH = { pll: 18, oll: 18, eo: 18, ep: 18, cp: 18, f2l: 20, cll: 11 };
// Search nodes for one state at one length, and how many states of the case
// are drawn before a longer way is taken (rare, and said by the turns shown).
const NODES = 3000000;
const REDRAWS = 8;

// --- Pieces to stickers -------------------------------------------------------------

const CORNERS = ['URF', 'UFL', 'ULB', 'UBR', 'DFR', 'DLF', 'DBL', 'DRB'];
const EDGES = ['UR', 'UF', 'UL', 'UB', 'DR', 'DF', 'DL', 'DB', 'FR', 'FL', 'BL', 'BR'];
const FACE = Object.fromEntries([...'URFDLB'].map((f, i) => [f, i]));

// Each slot's stickers in the order its name gives the faces.
const slotStickers = new Map();
function stickersOfSlots(N) {
  if (!slotStickers.has(N)) {
    const g = geometry(N);
    const ordered = (slot, name) => [...name].map((f) => slot.find((i) => g.stickers[i].f === FACE[f]));
    slotStickers.set(N, {
      corners: CORNERS.map((n) => ordered(pieces.cornerSlot(N, n), n)),
      edges: N === 3 ? EDGES.map((n) => ordered(pieces.edgeSlot(N, n), n)) : [],
    });
  }
  return slotStickers.get(N);
}

// The sticker state of a cube in the piece form of cubie-cube.js (each
// colour the face it belongs to): a corner's U/D colour sits `co` stickers
// round from its slot's first, an edge's first colour on the slot's first
// sticker unless flipped.
function stickersOf(N, c) {
  const { corners, edges } = stickersOfSlots(N);
  const s = solvedState(N);
  corners.forEach((st, slot) => {
    const colours = [...CORNERS[c.cp[slot]]].map((f) => FACE[f]);
    for (let k = 0; k < 3; k++) s[st[(c.co[slot] + k) % 3]] = colours[k];
  });
  edges.forEach((st, slot) => {
    const colours = [...EDGES[c.ep[slot]]].map((f) => FACE[f]);
    s[st[0]] = colours[c.eo[slot]];
    s[st[1]] = colours[1 - c.eo[slot]];
  });
  return s;
}

// --- Random states of a kind -------------------------------------------------------------

const TOP_CORNERS = [0, 1, 2, 3];
const TOP_EDGES = [0, 1, 2, 3];
// The slots of the pairs (the bottom corners and the middle-layer edges)
// and of the top: where the pieces of a pair drill may be.
const FREE_CORNERS = [0, 1, 2, 3, 4, 5, 6, 7];
const FREE_EDGES = [0, 1, 2, 3, 8, 9, 10, 11];

function shuffleInto(slots, random, out) {
  const p = slots.slice();
  for (let i = p.length - 1; i > 0; i--) {
    const j = Math.floor(random() * (i + 1));
    [p[i], p[j]] = [p[j], p[i]];
  }
  slots.forEach((slot, i) => (out[slot] = p[i]));
}
const parity = (p) => cubies.permParity(p);

// A cube with the pieces of `corners` and `edges` (slots) shuffled among
// them, twisted and flipped at random where asked, all else solved; the
// two permutations' parities matched, as on any cube turns can reach.
function drawPieces(random, { corners, edges, twist, flip }) {
  const c = cubies.solved();
  shuffleInto(corners, random, c.cp);
  shuffleInto(edges, random, c.ep);
  if (edges.length && parity(c.cp) !== parity(c.ep)) {
    const [a, b] = edges;
    [c.ep[a], c.ep[b]] = [c.ep[b], c.ep[a]];
  }
  if (twist) {
    let sum = 0;
    for (const slot of corners.slice(1)) sum += c.co[slot] = Math.floor(random() * 3);
    c.co[corners[0]] = (3 - (sum % 3)) % 3;
  }
  if (flip) {
    let sum = 0;
    for (const slot of edges.slice(1)) sum += c.eo[slot] = Math.floor(random() * 2);
    c.eo[edges[0]] = sum & 1;
  }
  return c;
}

// What is random for each kind; a drawn state is kept only when it is the
// case asked for (the top's states of a case are all equally likely).
const DRAWS = {
  pll: { corners: TOP_CORNERS, edges: TOP_EDGES, twist: false, flip: false },
  ep: { corners: TOP_CORNERS, edges: TOP_EDGES, twist: true, flip: false },
  oll: { corners: TOP_CORNERS, edges: TOP_EDGES, twist: true, flip: true },
  eo: { corners: TOP_CORNERS, edges: TOP_EDGES, twist: true, flip: true },
  cp: { corners: TOP_CORNERS, edges: TOP_EDGES, twist: true, flip: true },
  f2l: { corners: FREE_CORNERS, edges: FREE_EDGES, twist: true, flip: true },
  cll: { corners: TOP_CORNERS, edges: [], twist: true, flip: false },
};

// Whether a sticker state is theCase: the pairs are told by where the
// pair's pieces stand alone (the other slots are anyone's); the rest by
// their kind's own test.
function isCase(theCase, state) {
  const K = L.KINDS[theCase.kind];
  const P = L.PARTS[theCase.N]();
  if (theCase.kind !== 'f2l' && !K.valid(state, P)) return false;
  return K.key(state, P) === theCase.info.key;
}

function drawCase(theCase, random) {
  const how = DRAWS[theCase.kind];
  if (!how) throw new Error(`No set-ups for ${theCase.kind} cases`);
  for (let tries = 0; tries < 100000; tries++) {
    const c = drawPieces(random, how);
    if (isCase(theCase, stickersOf(theCase.N, c))) return c;
  }
  throw new Error(`No random state of ${theCase.name} turned up`);
}

// --- Set-ups ---------------------------------------------------------------------------

const given = new Set();
const inverse = (moves) => cube.invertMoves(moves);

// A way of exactly n turns from the piece-form cube c to solved, not one
// whose set-up was handed out before; null when the search gives up.
function wayIn(N, c, n, random) {
  if (N === 2) {
    const way = solve2Exactly(c, n, random);
    return way && !given.has(inverse(way).join(' ')) ? way : null;
  }
  // The six views in a drawn order, so that a state drawn again is mostly
  // written another way.
  const k = Math.floor(random() * 6);
  const views = [0, 1, 2, 3, 4, 5].map((v) => (v + k) % 6);
  return solve3Exactly(c, n, { views, nodes: NODES, skip: (m) => given.has(inverse(m).join(' ')) });
}

// A set-up for `theCase`: { moves, turns, state }. Its length is drawn
// first; a state the search finds no way of that length for is drawn again
// (another state of the same case), so that even a case whose states all
// resist one length keeps the same spread of lengths as the others. Only
// after many such draws is a longer way taken.
function setupFor(theCase, random = Math.random) {
  const N = theCase.N;
  const shortest = LENGTH[theCase.kind];
  const length = shortest + (random() < 0.5 ? 0 : 1);
  let moves = null;
  for (let tries = 0; !moves; tries++) {
    const c = drawCase(theCase, random);
    moves = wayIn(N, c, tries < REDRAWS ? length : shortest + 2 + (tries % 2), random);
  }
  const setup = inverse(moves);
  given.add(setup.join(' '));
  const state = applyMoves(N, solvedState(N), setup);
  if (!isCase(theCase, state)) throw new Error(`the set-up ${setup.join(' ')} does not make ${theCase.name}`);
  return { moves: setup, turns: setup.length, state };
}

// The 24 ways to hold a cube, as whole-cube turns.
const HOLDS = ['', 'y', 'y2', "y'"].flatMap((y) => ['', 'x', 'x2', "x'", 'z', "z'"].map((t) => [t, y].filter(Boolean)));

// A short set-up for any 2×2 or 3×3 state: the state, held home (the 3×3's
// centres, the 2×2's down-back-left corner where a solved cube has them),
// solved by the random-state search and read backwards, at most 11 turns
// on the 2×2 and 21 on the 3×3, then the whole-cube turn that holds it as
// the state has it. Null for another size.
function setupOfState(N, state) {
  if (N !== 2 && N !== 3) return null;
  const solved = solvedState(N);
  const home = (s) => {
    const held = L.heldHome(N, s);
    return held && cube.sameState(held, s);
  };
  const hold = HOLDS.find((q) => home(applyMoves(N, state, q)));
  if (!hold) return null;
  const held = applyMoves(N, state, hold);
  const c = readPieces(N, held, [0, 1, 2, 3, 4, 5]);
  const solution = N === 2 ? solve2Optimal(c) : runUntil(searchViews3(c)).value.map((m) => cubies.MOVE_NAMES[m]);
  const setup = [...inverse(solution), ...inverse(hold)];
  return cube.sameState(applyMoves(N, solved, setup), state) ? setup : null;
}

// The search's tables for a kind of case, built a slice at a time (a few
// milliseconds each) while the user chooses, or at once when a drill asks
// first; on the 3×3 also the two that make its searches a third as long.
function* warmSetups(kind) {
  const steps = L.KINDS[kind].N === 2 ? [prepare2] : [prepare3, prepareMore3];
  const slice = () => (globalThis.performance ? performance.now() : Date.now()) + 4;
  for (const prepare of steps) while (!prepare(slice())) yield;
}

export { setupFor, setupOfState, warmSetups, LENGTH as SETUP_LENGTH, stickersOf };
