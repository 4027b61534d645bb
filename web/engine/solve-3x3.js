// Stages for the 3×3: the layer-by-layer beginner method and a speed method
// (one-go cross, first two layers, two-look last layer). White is solved on
// the bottom, so no stage needs to rotate the cube.
import * as cube from '../model/sticker-cube.js';
import * as search from './search.js';
import * as pieces from '../model/piece-lookup.js';
import * as library from './case-library.js';
const { COLOR_NAMES, applyMoves, geometry, readMove, simplify: simplifyMoves } = cube;
const { withSetups, composePerms, AUF, byCandidates, cachedTable, candidate, distanceTable, guarded, inView, memo, pieceTable, repeat, triggerCandidates, turnTop } = search;
const { centreTargets, cornerSlot, countSolved, edgeSlot, locate, piecesSolved } = pieces;

const N = 3;
const FACE_TURNS = ['U', 'R', 'F', 'D', 'L', 'B'].flatMap((f) => [f, f + "'", f + '2']);

const slots = (kind, names) => names.map((n) => (kind === 'corner' ? cornerSlot(N, n) : edgeSlot(N, n)));
const CROSS = memo(() => slots('edge', ['DF', 'DR', 'DB', 'DL']));
const D_CORNERS = memo(() => slots('corner', ['DFR', 'DBR', 'DBL', 'DFL']));
const MID_EDGES = memo(() => slots('edge', ['FR', 'BR', 'BL', 'FL']));
const U_EDGES = memo(() => slots('edge', ['UF', 'UR', 'UB', 'UL']));
const U_CORNERS = memo(() => slots('corner', ['UFR', 'UBR', 'UBL', 'UFL']));

const colourName = (targets, i) => COLOR_NAMES[targets[geometry(N).stickers[i].f]];

// --- Goals -----------------------------------------------------------------

const crossDone = (s, t) => piecesSolved(N, s, t, CROSS());
const firstLayerDone = (s, t) => crossDone(s, t) && piecesSolved(N, s, t, D_CORNERS());
const f2lDone = (s, t) => firstLayerDone(s, t) && piecesSolved(N, s, t, MID_EDGES());

// The U-colour sticker of each top-layer piece faces up (first sticker of a
// U edge or U corner is its U-face sticker).
const topUp = (s, t, list) => list.filter((st) => s[st[0]] === t[0]).length;
const inPlace = (s, t, corner) => {
  const g = geometry(N);
  const want = corner.map((i) => t[g.stickers[i].f]);
  return corner.every((i) => want.includes(s[i]));
};
const cornersPlaced = (s, t) => U_CORNERS().filter((c) => inPlace(s, t, c)).length;
const wrongStickers = (s, t) => pieces.wrongStickers(N, s, t);
const yellowCrossDone = (s, t) => f2lDone(s, t) && topUp(s, t, U_EDGES()) === 4;
const topEdgesDone = (s, t) => yellowCrossDone(s, t) && piecesSolved(N, s, t, U_EDGES());

// The last layer of the beginner method is worked relative to itself: its
// edges need only match each other, and one turn of the top at the very end
// lines everything up with the centres. So no stage ends with a turn of the
// top that the next one starts by undoing.
const U_TURNS = memo(() => [[], ['U'], ['U2'], ["U'"]].map((m) => composePerms(N, m)));
// The turn of the top (0..3 quarter turns) that lines the top edges up
// with their centres, or -1.
const topAlignment = (s, t) => {
  const turns = U_TURNS();
  for (let k = 0; k < 4; k++) if (piecesSolved(N, search.applyPerm(s, turns[k]), t, U_EDGES())) return k;
  return -1;
};
const bestEdgeCount = (s, t) => {
  let best = 0;
  for (const p of U_TURNS()) best = Math.max(best, countSolved(N, search.applyPerm(s, p), t, U_EDGES()));
  return best;
};
const topEdgesMatch = (s, t) => yellowCrossDone(s, t) && topAlignment(s, t) >= 0;
const cornersPlacedAligned = (s, t) => {
  const k = topAlignment(s, t);
  return k < 0 ? -1 : cornersPlaced(search.applyPerm(s, U_TURNS()[k]), t);
};
const topCornersPlaced = (s, t) => yellowCrossDone(s, t) && cornersPlacedAligned(s, t) === 4;
const topFaceDone = (s, t) => f2lDone(s, t) && topUp(s, t, U_EDGES()) === 4 && topUp(s, t, U_CORNERS()) === 4;

// --- Stage builders ----------------------------------------------------------

function crossSteps(state, t, oneGo) {
  const cross = CROSS();
  const places = geometry(N).pieces.edges.flatMap((e) => e.stickers);
  const steps = [];
  let s = state;
  const upto = oneGo ? [cross.length] : [1, 2, 3, 4];
  for (const k of upto) {
    const goal = cross.slice(0, k).map((slot) => slot[0]);
    const table = cachedTable(`cross3-${k}`, () => pieceTable(N, places, goal, FACE_TURNS, `cross3-${k}`));
    const moves = table.solve(cross.slice(0, k).map((slot) => locate(N, s, t, slot, 'edge')));
    if (!moves.length) continue;
    const slot = cross[k - 1];
    const name = oneGo
      ? 'Cross, planned in one go'
      : `Place the ${colourName(t, slot[0])}–${colourName(t, slot[1])} edge`;
    steps.push({ name, moves });
    s = runMoves(s, moves);
  }
  return steps;
}

const runMoves = (s, moves) => applyMoves(N, s, moves);

// The trigger repeated until the corner drops in, and the three-turn
// inserts a beginner learns for a corner already facing the right way.
const cornerCandidates = () => {
  const out = triggerCandidates([0, 1, 2, 3].map((v) => inView(v, "R U R' U'")));
  for (let v = 0; v < 4; v++)
    for (const alg of ["R U R'", "R U' R'", "F' U' F", "F' U F"])
      for (let a = 0; a < 4; a++) out.push(candidate(turnTop(a), { name: `Insert the corner (${inView(v, alg).join(' ')})`, moves: inView(v, alg) }));
  return out;
};

function middleCandidates() {
  const out = [];
  for (let v = 0; v < 4; v++)
    for (let a = 0; a < 4; a++) {
      out.push(candidate(turnTop(a), { name: 'Right insert', moves: inView(v, "U R U' R' U' F' U F") }));
      out.push(candidate(turnTop(a), { name: 'Left insert', moves: inView(v, "U' L' U L U F U' F'") }));
    }
  return out;
}


// One corner turned with (R' D' R D) twice, the next one with it four times,
// which is the same as its reverse, (D' R' D R), twice: eight turns each.
function twistCandidates() {
  const out = [];
  const twice = { name: "(R' D' R D) ×2", moves: repeat("R' D' R D", 2) };
  const back = { name: "(D' R' D R) ×2", moves: repeat("D' R' D R", 2) };
  for (let a = 0; a < 4; a++)
    for (let k = 1; k < 4; k++)
      for (const [first, second] of [[twice, back], [back, twice]])
        out.push(candidate(turnTop(a), first, { name: 'Next corner', moves: AUF[k] }, second, { name: 'Back', moves: AUF[(4 - k) % 4] }, turnTop(4 - a)));
  return out;
}

const CORNER_CANDS = memo(cornerCandidates);
const MIDDLE_CANDS = memo(middleCandidates);
const TWIST_CANDS = memo(twistCandidates);

const SUNE = "R U R' U R U2 R'";
const NIKLAS = "U R U' L' U R' U' L";

const OCLL = [
  ['Sune', SUNE],
  ['Anti-Sune', "R U2 R' U' R U' R'"],
  ['H', "F R U R' U' R U R' U' R U R' U' F'"],
  ['Pi', "R U2 R2 U' R2 U' R2 U2 R"],
  ['Headlights', "R2 D R' U2 R D' R' U2 R'"],
  ['T', "Rw U R' U' Rw' F R F'"],
  ['Bowtie', "F' Rw U R' U' Rw' F R"],
];
const EO = [
  ['Line to cross: F R U R\' U\' F\'', "F R U R' U' F'"],
  ['L to cross: F U R U\' R\' F\'', "F U R U' R' F'"],
];
const CPLL = [
  ['A-perm', "R' F R' B2 R F' R' B2 R2"],
  ['Y-perm', "F R U' R' U' R U R' F' R U R' U' R' F R F'"],
];
const EPLL = [
  ['Ua-perm', "R U' R U R U R U' R' U' R2"],
  ['Ub-perm', "R2 U R U R' U' R' U' R' U R'"],
  ['H-perm', 'M2 U M2 U2 M2 U M2'],
  ['Z-perm', "M2 U M2 U M' U2 M2 U2 M' U2"],
];
// The line to a cross, and the same idea with the top turn first, which
// turns an L shape into the cross at once instead of by way of the line.
// An algorithm held from each side of the cube (named with the turns it
// then takes), so that one exists that does not start on the layer the
// stage before ended with: such turns would merge across the stage
// boundary. Algorithms with slices or whole-cube turns keep one side.
function fromEachSide(algs, views = [0, 1, 2, 3]) {
  return algs.flatMap(([name, moves]) => {
    if (/[MESxyz]/.test(moves)) return [[name, moves]];
    return views.map((v) => {
      if (!v) return [name, moves];
      const there = inView(v, moves).join(' ');
      return [name.includes(moves) ? name.replace(moves, there) : `${name} (${there})`, there];
    });
  });
}

const YCROSS_CANDS = memo(() => withSetups(fromEachSide([["F R U R' U' F'", "F R U R' U' F'"], ["F U R U' R' F'", "F U R U' R' F'"]])));
const YEDGE_CANDS = memo(() => withSetups(fromEachSide([['Sune', SUNE]])));
// The corner cycle held from each side, so that one exists that does not
// start on the layer the stage before ended with.
const NIKLAS_CANDS = memo(() =>
  withSetups(
    [0, 1, 2, 3].flatMap((v) => {
      const there = inView(v, NIKLAS).join(' ');
      const back = inView(v, "L' U R U' L U R' U'").join(' ');
      return [[`Corner cycle (${there})`, there], [`Corner cycle back (${back})`, back]];
    }),
  ),
);
const ALIGN_CANDS = memo(() => [1, 2, 3].map((k) => candidate({ name: 'Line the top up with the centres', moves: AUF[k] })));
const EO_CANDS = memo(() => withSetups(fromEachSide(EO)));
const OCLL_CANDS = memo(() => withSetups(fromEachSide(OCLL)));
const CPLL_CANDS = memo(() => withSetups(fromEachSide(CPLL)));
// The whole top layer in one algorithm: the 21 permutation cases.
const PLL = [
  ['Aa-perm', "R' F R' B2 R F' R' B2 R2"],
  ['Ab-perm', "R2 B2 R F R' B2 R F' R"],
  ['E-perm', "x' R U' R' D R U R' D' R U R' D R U' R' D' x"],
  ['F-perm', "R' U' F' R U R' U' R' F R2 U' R' U' R U R' U R"],
  ['Ga-perm', "R2 U R' U R' U' R U' R2 U' D R' U R D'"],
  ['Gb-perm', "R' U' R U D' R2 U R' U R U' R U' R2 D"],
  ['Gc-perm', "R2 U' R U' R U R' U R2 U D' R U' R' D"],
  ['Gd-perm', "R U R' U' D R2 U' R U' R' U R' U R2 D'"],
  ['H-perm', 'M2 U M2 U2 M2 U M2'],
  ['Ja-perm', "R' U L' U2 R U' R' U2 R L"],
  ['Jb-perm', "R U R' F' R U R' U' R' F R2 U' R'"],
  ['Na-perm', "R U R' U R U R' F' R U R' U' R' F R2 U' R' U2 R U' R'"],
  ['Nb-perm', "R' U R U' R' F' U' F R U R' F R' F' R U' R"],
  ['Ra-perm', "R U' R' U' R U R D R' U' R D' R' U2 R'"],
  ['Rb-perm', "R' U2 R U2 R' F R U R' U' R' F' R2"],
  ['T-perm', "R U R' U' R' F R2 U' R' U' R U R' F'"],
  ['Ua-perm', "R U' R U R U R U' R' U' R2"],
  ['Ub-perm', "R2 U R U R' U' R' U' R' U R'"],
  ['V-perm', "R' U R' U' B' R' B2 U' B' U B' R B R"],
  ['Y-perm', "F R U' R' U' R U R' F' R U R' U' R' F R F'"],
  ['Z-perm', "M2 U M2 U M' U2 M2 U2 M' U2"],
];
// Each played backwards too: the reverse of a permutation case is a case
// of its own, so a case the list lacks is often one reversed.
const PLL_CANDS = memo(() =>
  // From the front and the back only: the whole list from four sides is
  // two thousand candidates, slow to prepare for a first solve.
  withSetups(fromEachSide([...PLL, ...PLL.filter(([n]) => /^[GNRJAVY]/.test(n)).map(([n, m]) => [`${n} played backwards`, cube.invertMoves(m).join(' ')])], [0, 2]), { post: true }),
);
const EPLL_CANDS = memo(() => withSetups(fromEachSide(EPLL), { post: true }));

function phase(s, t, after, candidates, cost, depth = 2, plan = 1) {
  return byCandidates(N, s, { candidates: candidates(), cost: (x) => cost(x, t), depth, after, plan });
}

function phases(s, t, after, list) {
  const steps = [];
  for (const [cands, cost, depth, plan] of list) {
    const r = phase(s, t, after, cands, cost, depth, plan);
    steps.push(...r.steps);
    s = r.state;
    after = r.steps.length ? r.steps[r.steps.length - 1].moves.at(-1) : after;
  }
  return steps;
}

const firstCornersPhase = [CORNER_CANDS, guarded(crossDone, (s, t) => 4 - countSolved(N, s, t, D_CORNERS())), 2, 2];
const middlePhase = [MIDDLE_CANDS, guarded(firstLayerDone, (s, t) => 4 - countSolved(N, s, t, MID_EDGES()))];

const beginner3 = [
  {
    name: 'White cross',
    goal: 'The four white edges sit around the white centre, their side colours matching the side centres.',
    done: crossDone,
    steps: (s, t, after) => crossSteps(s, t, false),
  },
  {
    name: 'White corners',
    goal: 'The whole white layer is solved.',
    done: firstLayerDone,
    steps: (s, t, after) => phases(s, t, after, [firstCornersPhase]),
  },
  {
    name: 'Middle layer',
    goal: 'The four middle-layer edges are in place: two layers are solved.',
    done: f2lDone,
    steps: (s, t, after) => phases(s, t, after, [middlePhase]),
  },
  {
    name: 'Yellow cross',
    goal: 'A yellow cross on the top face.',
    done: yellowCrossDone,
    steps: (s, t, after) => phases(s, t, after, [[YCROSS_CANDS, guarded(f2lDone, (x, tt) => 4 - topUp(x, tt, U_EDGES()))]]),
  },
  {
    name: 'Yellow edges',
    goal: 'The side colours of the yellow edges line up with each other: one turn of the top would match them all to their centres.',
    done: topEdgesMatch,
    steps: (s, t, after) => phases(s, t, after, [[YEDGE_CANDS, guarded(yellowCrossDone, (x, tt) => 4 - bestEdgeCount(x, tt))]]),
  },
  {
    name: 'Position yellow corners',
    goal: 'Every yellow corner sits between the two edges it belongs with, maybe twisted.',
    done: topCornersPlaced,
    steps: (s, t, after) => phases(s, t, after, [[NIKLAS_CANDS, guarded(topEdgesMatch, (x, tt) => 4 - cornersPlacedAligned(x, tt))]]),
  },
  {
    name: 'Orient yellow corners',
    goal: 'Every yellow corner twisted to face up, and the top turned to match the centres: the cube is solved.',
    done: (s, t) => wrongStickers(s, t) === 0,
    steps: (s, t, after) =>
      phases(s, t, after, [
        [TWIST_CANDS, guarded(topCornersPlaced, (x, tt) => 4 - topUp(x, tt, U_CORNERS())), 1],
        [ALIGN_CANDS, guarded(topCornersPlaced, wrongStickers), 1],
      ]),
  },
];

// --- First two layers, pair by pair --------------------------------------------

// With the cross solved, the moves that keep it and every finished slot:
// turns of the top, and a slot's side turned out, the top turned, and the
// side turned back. Each slot is worked through only its own sequences, so
// a finished pair is never touched again.
const SLOT_WORDS = ['front-right', 'back-right', 'back-left', 'front-left'];
const SLOT_SEQUENCES = ["R U R'", "R U' R'", "R U2 R'", "F' U F", "F' U' F", "F' U2 F"];

// Exact distances for one corner and its edge to reach slot `target`, using
// the top and the sequences of the `open` slots.
function pairTable(target, open) {
  return cachedTable(`f2l-${target}-${open.join('')}`, () => {
    const g = geometry(N);
    const cornerPlaces = g.pieces.corners.flat();
    const edgePlaces = g.pieces.edges.flatMap((e) => e.stickers);
    const cw = new Map(cornerPlaces.map((p, i) => [p, i]));
    const ew = new Map(edgePlaces.map((p, i) => [p, i]));
    const macros = [
      ...['U', "U'", 'U2'].map((m) => ({ moves: [m], slot: -1 })),
      ...[target, ...open.filter((v) => v !== target)].flatMap((v) => SLOT_SEQUENCES.map((m) => ({ moves: inView(v, m), slot: v }))),
    ].map((m) => {
      const to = composePerms(N, m.moves);
      return { ...m, c: Int8Array.from(cornerPlaces, (p) => cw.get(to[p])), e: Int8Array.from(edgePlaces, (p) => ew.get(to[p])) };
    });
    const P = 24;
    const goal = cw.get(D_CORNERS()[target][0]) * P + ew.get(MID_EDGES()[target][0]);
    const dist = distanceTable(P * P, [goal], `f2l-${target}-${open.join('')}`, (code, visit) => {
      const c = (code / P) | 0;
      const e = code % P;
      for (const m of macros) visit(m.c[c] * P + m.e[e]);
    });
    const at = (s, t) =>
      cw.get(locate(N, s, t, D_CORNERS()[target], 'corner')) * P + ew.get(locate(N, s, t, MID_EDGES()[target], 'edge'));
    return { dist, macros, at, P };
  });
}

// The steps that finish the pair of slot `v`, walking its table: of the
// sequences that bring the pair one step closer, the shortest is taken.
function planPair(s, t, v, open) {
  const table = pairTable(v, open);
  const { P, dist, macros } = table;
  let code = table.at(s, t);
  if (dist[code] < 0) return null;
  const edge = MID_EDGES()[v];
  const pair = `${colourName(t, edge[0])}–${colourName(t, edge[1])}`;
  const steps = [];
  let top = [];
  let count = 0;
  for (let d = dist[code]; d > 0; d--) {
    let m = null;
    for (const mc of macros)
      if (dist[mc.c[(code / P) | 0] * P + mc.e[code % P]] === d - 1 && (!m || mc.moves.length < m.moves.length)) m = mc;
    code = m.c[(code / P) | 0] * P + m.e[code % P];
    if (m.slot < 0) {
      top.push(...m.moves);
      continue;
    }
    if (top.length) steps.push({ name: 'Turn the top', moves: simplifyMoves(top) });
    top = [];
    const alg = m.moves.join(' ');
    const name =
      d === 1
        ? `Insert the ${pair} pair (${alg})`
        : m.slot === v
          ? `Set up the ${pair} pair (${alg})`
          : `Set up the ${pair} pair through the ${SLOT_WORDS[m.slot]} slot (${alg})`;
    steps.push({ name, moves: m.moves });
  }
  if (top.length) steps.push({ name: 'Turn the top', moves: simplifyMoves(top) });
  for (const st of steps) count += st.moves.length;
  return { steps, count, state: runMoves(s, steps.flatMap((st) => st.moves)) };
}

const openSlots = (s, t) => [0, 1, 2, 3].filter((v) => !piecesSolved(N, s, t, [D_CORNERS()[v], MID_EDGES()[v]]));

function pairSteps(state, t, after) {
  const steps = [];
  let s = state;
  // A first turn on the layer the cross ended with would merge with it.
  const clash = (plan) => after && !steps.length && plan.steps.length && readMove(plan.steps[0].moves[0]).base === readMove(after).base;
  for (;;) {
    const open = openSlots(s, t);
    if (!open.length) return steps;
    // The pair to do first is the one that, with the best pair after it,
    // takes the fewest turns.
    let best = null;
    for (const v of open) {
      const plan = planPair(s, t, v, open);
      if (!plan) continue;
      const rest = openSlots(plan.state, t);
      let next = 0;
      if (rest.length) {
        next = Infinity;
        for (const w of rest) {
          const p = planPair(plan.state, t, w, rest);
          if (p && p.count < next) next = p.count;
        }
      }
      const score = plan.count + next + (clash(plan) ? 3 : 0);
      if (!best || score < best.score) best = { plan, score };
    }
    if (!best) throw new Error('no corner and edge pair can reach its slot');
    steps.push(...best.plan.steps);
    s = best.plan.state;
  }
}

const cornersPermuted = (s, t) => {
  // Some turn of the top puts every top corner in its place.
  for (let k = 0; k < 4; k++) if (cornersPlaced(runMoves(s, AUF[k] ? [AUF[k]] : []), t) === 4) return true;
  return false;
};

// --- The last layer in one look each, from the case library ---------------------

const HOME = [0, 1, 2, 3, 4, 5];
// The state in the colours of a cube held home (yellow up, green front), so
// that the library, which knows its cases in those colours, can read it.
const homeColours = (s, t) => {
  const to = new Uint8Array(6);
  t.forEach((c, f) => (to[c] = f));
  return Uint8Array.from(s, (c) => to[c]);
};

// The ways the solver may play a case: the user's own algorithm where one is
// set for it, else every stored one; none that leaves the cube held another
// way (a y in the middle of one moves the centres the stages after read).
const playableCache = new Map();
function playable(theCase) {
  const own = library.preferredAlgorithm(theCase.id);
  const key = `${theCase.id}\n${own ?? ''}`;
  if (!playableCache.has(key)) playableCache.set(key, playableNow(theCase, own));
  return playableCache.get(key);
}
function playableNow(theCase, own) {
  const texts = own ? [own] : theCase.algorithms;
  const out = [];
  for (const text of texts) {
    const r = library.readAlgorithm(N, text);
    if (!r.ok) continue;
    const end = applyMoves(N, cube.solvedState(N), r.moves);
    if (!cube.sameState(end, library.heldHome(N, end) ?? [])) continue;
    out.push({ text, moves: r.moves, turns: r.moves.filter((m) => !cube.isRotation(m)).length });
  }
  return out;
}

// The case the library sees in `s`, and the turn of the top before its
// algorithm and after it that reach `goal` in the fewest turns: as steps,
// named for the case and the algorithm, or null where no case fits.
function oneLook(setId, s, t, goal) {
  const home = homeColours(s, t);
  const found = library.caseOfState(setId, home);
  if (!found) return null;
  return search.oneLookSteps(N, home, playable(found), setId === 'pll' ? `PLL ${found.name}` : found.name, goal);
}

const speed3 = [
  {
    name: 'Cross',
    goal: 'The white cross, planned and solved in one go.',
    done: crossDone,
    steps: (s, t, after) => crossSteps(s, t, true),
  },
  {
    name: 'First two layers',
    goal: 'The white layer and the middle layer, one corner and edge pair at a time: pair them in the top layer, then insert them into their slot.',
    done: f2lDone,
    steps: (s, t, after) => pairSteps(s, t, after),
  },
  {
    name: 'Orient last layer',
    goal: 'The top face is all yellow, in one algorithm: the case is one of the 57 orientations of the last layer.',
    done: topFaceDone,
    steps(s, t, after) {
      return (
        oneLook('oll', s, t, (x) => topFaceDone(x, HOME)) ??
        phases(s, t, after, [
          [EO_CANDS, guarded(f2lDone, (x, tt) => 4 - topUp(x, tt, U_EDGES()))],
          [OCLL_CANDS, guarded(yellowCrossDone, (x, tt) => 4 - topUp(x, tt, U_CORNERS()))],
        ])
      );
    },
  },
  {
    name: 'Permute last layer',
    goal: 'The cube is solved: one algorithm moves every top piece to its place (one of the 21 permutations of the last layer).',
    done: (s, t) => wrongStickers(s, t) === 0,
    steps(s, t, after) {
      const look = oneLook('pll', s, t, (x) => wrongStickers(x, HOME) === 0);
      if (look) return look;
      const one = phases(s, t, after, [[PLL_CANDS, guarded(topFaceDone, wrongStickers), 1]]);
      if (one.filter((st) => !/^(Turn|Align) the top/.test(st.name)).length <= 1) return one;
      // A case the list does not hold: corners first, then edges.
      return phases(s, t, after, [
        [CPLL_CANDS, guarded(topFaceDone, (x, tt) => (cornersPermuted(x, tt) ? 0 : 1))],
        [EPLL_CANDS, guarded((x, tt) => topFaceDone(x, tt) && cornersPermuted(x, tt), wrongStickers)],
      ]);
    },
  },
];

const targets3 = (state) => centreTargets(N, state);

export { beginner3, speed3, targets3 };
