// The algorithm sets: every case of the last layer (one-look orientation
// and permutation), the first two layers' pairs, the 2×2's one-look last
// layer and the beginner method's own cases. One source for the drills, the
// speed method and the pictures.
//
// A case is never written down as a picture: it is the state its first
// algorithm solves, played backwards from a solved cube. Two algorithms
// belong to the same case when they solve the same states up to a turn of
// the top before and after; that is how every stored algorithm and every
// algorithm a user types is checked.
import * as cube from '../model/sticker-cube.js';
import * as pieces from '../model/piece-lookup.js';
import { parseNotation } from '../model/notation.js';
import { PLL } from './cases/pll.js';
import { OLL, OLL_NICKNAMES } from './cases/oll.js';
import { F2L } from './cases/f2l.js';
import { CLL } from './cases/cll.js';
import { BEGINNER } from './cases/beginner.js';
const { applyMoves, geometry, invertMoves, movePerm, solvedState } = cube;

const memo = (fn) => {
  let v;
  return () => (v ??= fn());
};

// --- Reading an algorithm ----------------------------------------------------

// The model's tokens for an algorithm as people write it, or the reason not.
function readAlgorithm(N, text) {
  const src = String(text ?? '').trim();
  if (!src) return { ok: false, reason: 'The algorithm is empty.' };
  if (src.length > 400) return { ok: false, reason: 'The algorithm is too long (over 400 characters).' };
  const r = parseNotation(N, src);
  if (!r.ok) return { ok: false, reason: r.message };
  if (!r.moves.length) return { ok: false, reason: 'The algorithm turns nothing.' };
  if (r.moves.length > 60) return { ok: false, reason: 'The algorithm has more than 60 turns.' };
  return { ok: true, moves: r.moves };
}

// --- Holding the cube ----------------------------------------------------------

const HOLDS = ['', 'x2', 'x', "x'", 'z', "z'"].flatMap((a) => ['', 'y', 'y2', "y'"].map((b) => `${a} ${b}`.trim()));
const apply = (state, to) => {
  const out = new Uint8Array(state.length);
  for (let i = 0; i < state.length; i++) out[to[i]] = state[i];
  return out;
};
const compose = (N, moves) => {
  const g = geometry(N);
  const total = Int16Array.from({ length: g.size }, (_, i) => i);
  for (const m of moves) {
    const to = movePerm(N, m);
    for (let i = 0; i < total.length; i++) total[i] = to[total[i]];
  }
  return total;
};
const holdPerms = (N) => HOLDS.map((h) => compose(N, h ? h.split(' ') : []));
const HOLD_PERMS = { 2: memo(() => holdPerms(2)), 3: memo(() => holdPerms(3)) };

// The same state held with its down-back-left corner (2×2) or its centres
// (3×3) where a solved cube has them: an algorithm with a cube rotation in
// it leaves the cube held another way, which changes no case.
function heldHome(N, state) {
  const g = geometry(N);
  const dbl = pieces.cornerSlot(N, 'DBL');
  const home = (s) =>
    N === 3 ? [0, 1, 2, 3, 4, 5].every((f) => s[f * 9 + 4] === f) : dbl.every((i) => s[i] === g.stickers[i].f);
  for (const p of HOLD_PERMS[N]()) {
    const s = apply(state, p);
    if (home(s)) return s;
  }
  return null;
}

const TOP = ['', 'U', 'U2', "U'"];
const TOP_PERMS = { 2: memo(() => TOP.map((m) => compose(2, m ? [m] : []))), 3: memo(() => TOP.map((m) => compose(3, m ? [m] : []))) };

// --- The parts of the cube a case looks at ---------------------------------------

const part = (N) => {
  const g = geometry(N);
  const m = N - 1;
  const all = g.stickers;
  const layer = all.filter((s) => s.p[1] === m).map((s) => s.i);
  const rest = all.filter((s) => s.p[1] !== m).map((s) => s.i);
  const corner = (name) => pieces.cornerSlot(N, name);
  const edge = (name) => pieces.edgeSlot(N, name);
  const topCorners = ['UFR', 'UBR', 'UBL', 'UFL'].map(corner);
  const topEdges = N === 3 ? ['UF', 'UR', 'UB', 'UL'].map(edge) : [];
  return { g, layer, rest, topCorners, topEdges, corner, edge };
};
const PARTS = { 2: memo(() => part(2)), 3: memo(() => part(3)) };

const home = (N, s, list) => {
  const g = geometry(N);
  return list.every((i) => s[i] === g.stickers[i].f);
};

// What a case is, per kind: `valid` says whether a state (held home) can be
// one of its cases at all, `key` gives one word for the class of the state
// up to the turns of the top that do not change the case.
const minOver = (words) => words.reduce((a, b) => (b < a ? b : a));
const keyOf = (s, list) => Array.from(list, (i) => s[i]).join('');
const bothTurns = (N, state, word) => {
  const P = TOP_PERMS[N]();
  const out = [];
  // A turn of the top before the algorithm and after it.
  for (const before of P) {
    const s = apply(state, before);
    for (const after of P) out.push(word(after === P[0] ? s : conjugateAfter(N, s, after)));
  }
  return minOver(out);
};
// The state from which the algorithm ends one turn of the top away from
// solved: the same case with the top's pieces renamed by that turn.
const recolours = new Map();
function conjugateAfter(N, s, to) {
  // Every sticker of the top layer shows the colour of the sticker a turn
  // of the top brings there on a solved cube; elsewhere colours stay.
  // Only the top layer's stickers: in every case here its pieces stay in it.
  const layer = PARTS[N]().layer;
  let recolour = recolours.get(to);
  if (!recolour) {
    const g = geometry(N);
    recolour = new Uint8Array(6).map((_, c) => c);
    const s0 = apply(solvedState(N), to);
    for (const i of layer) recolour[g.stickers[i].f] = s0[i];
    recolours.set(to, recolour);
  }
  const out = Uint8Array.from(s);
  for (const i of layer) out[i] = recolour[s[i]];
  return out;
}

const topColour = 0;
const KINDS = {
  // Every piece of the top in place and facing up, but not all.
  pll: {
    N: 3,
    valid: (s, P) => home(3, s, P.rest) && P.g.stickers.every((st) => st.f !== 0 || s[st.i] === topColour),
    key: (s, P) => bothTurns(3, s, (x) => keyOf(x, P.layer)),
  },
  oll: {
    N: 3,
    valid: (s, P) => home(3, s, P.rest),
    key: (s, P) => minOver(TOP_PERMS[3]().map((p) => mask(apply(s, p), P.layer))),
  },
  cll: {
    N: 2,
    valid: (s, P) => home(2, s, P.rest),
    key: (s, P) => bothTurns(2, s, (x) => keyOf(x, P.layer)),
  },
  // The front-right corner and edge anywhere; the cross and the other three
  // pairs solved; the rest of the top is free.
  f2l: {
    N: 3,
    valid: (s, P) => home(3, s, P.rest.filter((i) => !pairStickers(P).includes(i))),
    key: (s, P) => minOver(TOP_PERMS[3]().map((p) => pairWord(apply(s, p), P))),
  },
  // The beginner's last layer, a part at a time.
  eo: {
    N: 3,
    valid: (s, P) => home(3, s, P.rest),
    key: (s, P) => minOver(TOP_PERMS[3]().map((p) => mask(apply(s, p), P.topEdges.map((e) => e[0])))),
  },
  ep: {
    N: 3,
    valid: (s, P) => home(3, s, P.rest) && P.topEdges.every((e) => s[e[0]] === topColour),
    key: (s, P) => bothTurns(3, s, (x) => keyOf(x, P.topEdges.map((e) => e[1]))),
  },
  cp: {
    N: 3,
    valid: (s, P) => home(3, s, P.rest) && TOP_PERMS[3]().some((p) => home(3, apply(s, p), P.topEdges.flat())),
    key: (s, P) => bothTurns(3, s, (x) => cornerPlaces(x, P) + keyOf(x, P.topEdges.flat())),
  },
};

const mask = (s, list) => Array.from(list, (i) => (s[i] === topColour ? '1' : '0')).join('');
const pairStickers = (P) => [...P.corner('DFR'), ...P.edge('FR')];
function pairWord(s, P) {
  const t = [0, 1, 2, 3, 4, 5];
  return `${pieces.locate(3, s, t, P.corner('DFR'), 'corner')},${pieces.locate(3, s, t, P.edge('FR'), 'edge')}`;
}
// Which corner stands in each top slot, twisted or not.
function cornerPlaces(s, P) {
  const name = (c) => c.map((i) => s[i]).sort().join('');
  return P.topCorners.map(name).join('|');
}

// The shape of the top: which stickers of the top layer show the top
// colour, up to a turn of the top.
function topShape(N, state) {
  const P = PARTS[N]();
  return minOver(TOP_PERMS[N]().map((p) => mask(apply(state, p), P.layer)));
}

// --- Cases and sets --------------------------------------------------------------

// The state from which `moves` solve the case, held home, or null.
function caseStateOf(N, moves) {
  return heldHome(N, applyMoves(N, solvedState(N), invertMoves(moves)));
}

function classify(kind, moves) {
  const K = KINDS[kind];
  const P = PARTS[K.N]();
  const state = caseStateOf(K.N, moves);
  if (!state) return { ok: false, reason: 'The algorithm leaves the cube’s centres where no way of holding it puts them back.' };
  if (!K.valid(state, P)) return { ok: false, state, reason: INVALID[kind] };
  return { ok: true, state, key: K.key(state, P) };
}

const INVALID = {
  pll: 'It does not keep the first two layers and the top colour facing up: it is not a permutation of the last layer.',
  oll: 'It does not keep the first two layers: it is not an orientation of the last layer.',
  cll: 'It does not keep the bottom layer.',
  f2l: 'It does not keep the cross and the other three pairs.',
  eo: 'It does not keep the first two layers.',
  ep: 'It does not keep the first two layers and the top cross.',
  cp: 'It does not keep the first two layers and the top edges.',
};

const sets = new Map();

function makeSet(id, def) {
  const set = { id, ...def, cases: [] };
  for (const c of def.list) {
    const k = c.kind ?? def.kind;
    const entry = { id: `${id}:${c.id}`, set: id, kind: k, N: KINDS[k].N, name: c.name, group: c.group, algorithms: c.algorithms, note: c.note };
    let info = null;
    Object.defineProperty(entry, 'info', { get: () => (info ??= classify(k, readAlgorithm(entry.N, entry.algorithms[0]).moves)), enumerable: false });
    set.cases.push(entry);
  }
  sets.set(id, set);
  return set;
}

makeSet('pll', {
  name: 'PLL',
  title: 'Permute the last layer (3×3)',
  kind: 'pll',
  N: 3,
  list: PLL.map(([name, group, algorithms]) => ({ id: name, name, group, algorithms })),
});
makeSet('oll', {
  name: 'OLL',
  title: 'Orient the last layer (3×3)',
  kind: 'oll',
  N: 3,
  list: OLL.map(([n, group, algorithms]) => ({ id: String(n), name: OLL_NICKNAMES[n] ? `OLL ${n} / ${OLL_NICKNAMES[n]}` : `OLL ${n}`, group, algorithms })),
});
makeSet('f2l', {
  name: 'F2L',
  title: 'First two layers, one pair (3×3)',
  kind: 'f2l',
  N: 3,
  list: F2L.map(([n, group, algorithms]) => ({ id: String(n), name: `F2L ${n}`, group, algorithms })),
});
makeSet('cll', {
  name: 'CLL',
  title: 'The whole last layer in one look (2×2)',
  kind: 'cll',
  N: 2,
  list: CLL.map(([name, group, algorithms]) => ({ id: name, name, group, algorithms })),
});
makeSet('beginner', {
  name: 'Beginner',
  title: 'The beginner method’s last layer (3×3)',
  N: 3,
  list: BEGINNER.map(([id, name, group, kind, algorithms, note]) => ({ id, name, group, kind, algorithms, note })),
});

const allSets = () => [...sets.values()];
const getSet = (id) => sets.get(id) ?? null;
function getCase(id) {
  const set = sets.get(String(id).split(':')[0]);
  return set?.cases.find((c) => c.id === id) ?? null;
}

// Whether `text` solves `theCase` up to a turn of the top before and after:
// { ok, moves } or { ok: false, reason }.
function checkAlgorithm(theCase, text) {
  const read = readAlgorithm(theCase.N, text);
  if (!read.ok) return read;
  const r = classify(theCase.kind, read.moves);
  if (!r.ok) return { ok: false, reason: r.reason };
  if (r.key !== theCase.info.key) {
    const other = getSet(theCase.set).cases.find((c) => c.kind === theCase.kind && c.info.key === r.key);
    return {
      ok: false,
      reason: other ? `It solves ${other.name}, not ${theCase.name}.` : `It does not solve ${theCase.name}${r.key === solvedKey(theCase.kind) ? ': it leaves that part of the cube as it was' : ''}.`,
    };
  }
  return { ok: true, moves: read.moves };
}

const solvedKey = (kind) => {
  const K = KINDS[kind];
  return K.key(solvedState(K.N), PARTS[K.N]());
};

// The case a state (held home, the earlier stages done) is in, within a set.
function caseOfState(setId, state) {
  const set = getSet(setId);
  const index = (set.index ??= new Map(set.cases.map((c) => [`${c.kind}/${c.info.key}`, c])));
  for (const kind of new Set(set.cases.map((c) => c.kind))) {
    const K = KINDS[kind];
    if (!K.valid(state, PARTS[K.N]())) continue;
    const hit = index.get(`${kind}/${K.key(state, PARTS[K.N]())}`);
    if (hit) return hit;
  }
  return null;
}

// The user's own algorithms, by case id: the page hands them over from its
// storage; the speed method plays one where it is set. Each is checked
// again here, so a stored text that no longer fits is never played.
const preferred = new Map();
function setPreferredAlgorithms(map = {}) {
  preferred.clear();
  for (const [id, text] of Object.entries(map)) {
    const c = getCase(id);
    if (c && checkAlgorithm(c, text).ok) preferred.set(id, text);
  }
}
const preferredAlgorithm = (id) => preferred.get(id) ?? null;

// Reads every case of the sets, a case per slice, so that the first solve
// or drill that needs them finds them read (the page runs this while idle).
function* warmUp(ids = ['oll', 'pll']) {
  for (const id of ids) {
    for (const c of getSet(id).cases) {
      void c.info;
      yield;
    }
    caseOfState(id, solvedState(getSet(id).N));
    yield;
  }
}

// --- Pictures ---------------------------------------------------------------------

// What a picture of the case shows: the top face and the top layer's side
// stickers on an (N+2)×(N+2) grid seen from above, back at the top. A cell
// holds a colour (0–5) or null where the case does not care (grey). The
// pair cases add the front-right slot below the grid: the front and right
// stickers of its edge and corner.
function casePicture(theCase, state = theCase.info.state) {
  const N = theCase.N;
  const g = geometry(N);
  const m = N - 1;
  const P = PARTS[N]();
  const size = N + 2;
  const cells = Array.from({ length: size }, () => new Array(size).fill(undefined));
  const shown = colourFilter(theCase.kind, state, P);
  for (const i of P.layer) {
    const { p, n } = g.stickers[i];
    const col = (p[0] + m) / 2 + 1 + n[0];
    const row = (p[2] + m) / 2 + 1 + n[2];
    cells[row][col] = shown(i);
  }
  const pic = { N, kind: theCase.kind, cells };
  if (theCase.kind === 'f2l') {
    const at = (f, r, c) => shown(f * N * N + r * N + c);
    // Front face: right column, rows 1–2; right face: front column (col 0).
    pic.slot = { front: [at(2, 1, 2), at(2, 2, 2)], right: [at(1, 1, 0), at(1, 2, 0)] };
  }
  return pic;
}

function colourFilter(kind, s, P) {
  if (kind === 'oll' || kind === 'eo') {
    // The beginner's cross looks at the edges (and the centre) alone.
    const look = kind === 'eo' ? new Set([...P.topEdges.flat(), 4]) : null;
    return (i) => ((!look || look.has(i)) && s[i] === topColour ? topColour : null);
  }
  if (kind === 'f2l') {
    const pair = new Set(pairColours());
    // Only the pair's two pieces are coloured.
    const mine = new Set();
    for (const piece of [...P.g.pieces.corners, ...P.g.pieces.edges.map((e) => e.stickers)]) {
      const cols = piece.map((i) => s[i]);
      const want = piece.length === 3 ? [3, 2, 1] : [2, 1];
      if (want.every((c) => cols.includes(c)) && cols.every((c) => pair.has(c))) for (const i of piece) mine.add(i);
    }
    return (i) => (mine.has(i) ? s[i] : null);
  }
  // The top face as the usual diagrams draw it: the top colour where it
  // faces up, grey elsewhere; the sides in full colour.
  if (kind === 'cll' || kind === 'pll') return (i) => (P.g.stickers[i].f === 0 && s[i] !== topColour ? null : s[i]);
  if (kind === 'ep') {
    const edges = new Set(P.topEdges.flat());
    return (i) => (edges.has(i) ? s[i] : P.g.stickers[i].f === 0 ? topColour : null);
  }
  if (kind === 'cp') {
    const corners = new Set(P.topCorners.flat());
    return (i) => (corners.has(i) || P.topEdges.flat().includes(i) ? s[i] : null);
  }
  return (i) => s[i];
}
const pairColours = () => [3, 2, 1];

export { warmUp, setPreferredAlgorithms, preferredAlgorithm, topShape, readAlgorithm, allSets, getSet, getCase, checkAlgorithm, classify, caseOfState, casePicture, heldHome, KINDS, PARTS, TOP_PERMS, apply as applyPerm, compose as composePerm };
