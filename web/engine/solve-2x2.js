// Stages for the 2×2. The down-back-left corner never moves (only U, R and F
// turn), so it fixes which colour belongs on each face.
import * as cube from '../model/sticker-cube.js';
import * as search from './search.js';
import * as pieces from '../model/piece-lookup.js';
import * as library from './case-library.js';
const { COLOR_NAMES, applyMoves, geometry } = cube;
const { byCandidates, withSetups, cachedTable, guarded, memo, pieceTable } = search;
const { cornerSlot, cornerTargets, locate, piecesSolved, wrongStickers } = pieces;

const N = 2;
const TURNS = ['U', 'R', 'F'].flatMap((f) => [f, f + "'", f + '2']);
const slots = (names) => names.map((n) => cornerSlot(N, n));
const LAYER = memo(() => slots(['DFR', 'DFL', 'DBR']));
const TOP = memo(() => slots(['UFR', 'UBR', 'UBL', 'UFL']));

const layerDone = (s, t) => piecesSolved(N, s, t, LAYER());
const topUp = (s, t) => TOP().filter((c) => s[c[0]] === t[0]).length;
const topOriented = (s, t) => layerDone(s, t) && topUp(s, t) === 4;
const wrong = (s, t) => wrongStickers(N, s, t);

const PLACES = memo(() => geometry(N).pieces.corners.flat());

// A beginner's first layer: one corner at a time, each by the fewest turns
// that keep the corners already placed (tables of 24, 576 and 13,824
// arrangements).
function layerByCorners(state, t) {
  const layer = LAYER();
  const steps = [];
  let s = state;
  for (let k = 1; k <= layer.length; k++) {
    const goal = layer.slice(0, k);
    const table = cachedTable(`layer2-${k}`, () => pieceTable(N, PLACES(), goal.map((c) => c[0]), TURNS, `layer2-${k}`));
    const moves = table.solve(goal.map((slot) => locate(N, s, t, slot, 'corner')));
    if (!moves.length) continue;
    const g = geometry(N);
    const colours = goal[k - 1].map((i) => COLOR_NAMES[t[g.stickers[i].f]]).join('–');
    steps.push({ name: `Place the ${colours} corner`, moves });
    s = applyMoves(N, s, moves);
  }
  return steps;
}


const SUNE = "R U R' U R U2 R'";
const ANTISUNE = "R U2 R' U' R U' R'";
const PLL = [
  ['Corner swap (J-perm)', "R U R' F' R U R' U' R' F R2 U' R'"],
  ['Diagonal swap', "R U' R' U' F2 U' R U R' U F2"],
];
const OLL = [
  ['Sune', SUNE],
  ['Anti-Sune', ANTISUNE],
  ['H', "F R U R' U' R U R' U' R U R' U' F'"],
  ['Pi', "R U2 R2 U' R2 U' R2 U2 R"],
  ['Headlights', "F R U R' U' F'"],
  ['T', "R U R' U' R' F R F'"],
  ['Bowtie', "F R' F' R U R U' R'"],
];
const SUNE_CANDS = memo(() => withSetups([['Sune', SUNE], ['Anti-Sune', ANTISUNE]]));
const OLL_CANDS = memo(() => withSetups(OLL));
const PLL_CANDS = memo(() => withSetups(PLL, { post: true }));

function layerInOneGo(s, t) {
  const layer = LAYER();
  const table = cachedTable('layer2-3', () => pieceTable(N, PLACES(), layer.map((c) => c[0]), TURNS, 'layer2-3'));
  const moves = table.solve(layer.map((slot) => locate(N, s, t, slot, 'corner')));
  return moves.length ? [{ name: 'First layer, planned in one go', moves }] : [];
}

function phase(s, t, after, cands, cost, depth = 2) {
  return byCandidates(N, s, { candidates: cands(), cost: (x) => cost(x, t), depth, after }).steps;
}


const beginner2 = [
  {
    name: 'First layer',
    goal: 'One whole layer is solved: its face one colour and its sides matching.',
    done: layerDone,
    steps: layerByCorners,
  },
  {
    name: 'Orient the top',
    goal: 'The top face is one colour.',
    done: topOriented,
    steps: (s, t, after) => phase(s, t, after, SUNE_CANDS, guarded(layerDone, (x, tt) => 4 - topUp(x, tt)), 3),
  },
  {
    name: 'Permute the top',
    goal: 'The cube is solved.',
    done: (s, t) => wrong(s, t) === 0,
    steps: (s, t, after) => phase(s, t, after, PLL_CANDS, guarded(topOriented, wrong)),
  },
];

// --- The last layer in one look, from the library's CLL set -----------------------

const HOME = [0, 1, 2, 3, 4, 5];

// The ways the solver may play a case: the user's own algorithm where one
// is set, else every stored one, each turning U, R and F alone (the
// down-back-left corner stays where it is).
function playable(theCase) {
  const own = library.preferredAlgorithm(theCase.id);
  const out = [];
  for (const text of own ? [own] : theCase.algorithms) {
    const r = library.readAlgorithm(N, text);
    if (r.ok && r.moves.every((m) => /^[URF]['2]?$/.test(m))) out.push({ text, moves: r.moves, turns: r.moves.length });
  }
  return out;
}

// The case the library sees on the cube and its algorithm with the turns
// of the top before and after that solve it in the fewest turns, as steps
// named for the case; null where no case fits (the caller falls back to
// two looks).
function oneLook(s, t) {
  // The library knows its cases in the colours of a cube held home.
  const to = new Uint8Array(6);
  t.forEach((c, f) => (to[c] = f));
  const home = Uint8Array.from(s, (c) => to[c]);
  const found = library.caseOfState('cll', home);
  if (!found) return null;
  return search.oneLookSteps(N, home, playable(found), `CLL ${found.name}`, (x) => wrong(x, HOME) === 0);
}

const speed2 = [
  {
    name: 'First layer',
    goal: 'One whole layer, planned and solved in one go.',
    done: layerDone,
    steps: layerInOneGo,
  },
  {
    name: 'Last layer',
    goal: 'The cube is solved: one algorithm orients and places the top corners together (one of the 42 CLL cases).',
    done: (s, t) => wrong(s, t) === 0,
    steps(s, t, after) {
      const look = oneLook(s, t);
      if (look) return look;
      // Two looks where the library has no case for the cube: orient, then place.
      const orient = phase(s, t, after, OLL_CANDS, guarded(layerDone, (x, tt) => 4 - topUp(x, tt)));
      const mid = applyMoves(N, s, orient.flatMap((st) => st.moves));
      return [...orient, ...phase(mid, t, after, PLL_CANDS, guarded(topOriented, wrong))];
    },
  },
];

const targets2 = (state) => cornerTargets(N, state);

export { beginner2, speed2, targets2 };
