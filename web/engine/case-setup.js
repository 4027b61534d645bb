// Set-ups for drilling a case on a real cube: a short sequence that takes a
// solved cube to exactly that case, seen from a side drawn at random, so
// that the turn of the top before the algorithm and the one after it both
// vary wherever the case looks different from another side.
//
// The ways come from what the engine knows about each case: every algorithm
// of the sets played backwards and mirrored, and for the permutations of the
// last layer the shortest ways an optimal search found (cases/pll-setups.js,
// made by scripts/make-setups.mjs). On the 3×3 each is written in turns of
// the six faces alone and also turned a quarter, a half and three quarters
// about the vertical axis (the same case from the other sides, in the same
// number of turns; not the pair cases, whose slot that would move); each is
// framed by the sixteen pairs of turns of the top.
// Per case the ways within a turn or two of its shortest, and no longer than
// the limit, are kept; a drill draws one of the distinct states they reach,
// then one of the shortest ways to that state. The index is built once per
// kind of case: in slices while the list is open, or at once when a drill
// asks first.
import * as cube from '../model/sticker-cube.js';
import * as L from './case-library.js';
import { PLL_SETUPS } from './cases/pll-setups.js';
const { applyMoves, invertMoves, movePerm, simplify, solvedState } = cube;

const memo = (fn) => {
  let v;
  return () => (v ??= fn());
};

// The mirror image left to right: R and L swap, every turn reverses.
const MIRROR = { R: 'L', L: 'R' };
function mirror(moves) {
  return moves.map((m) => {
    const mv = cube.readMove(m);
    const letter = m[0];
    const swapped = MIRROR[letter.toUpperCase()] ? (letter === letter.toUpperCase() ? MIRROR[letter] : MIRROR[letter.toUpperCase()].toLowerCase()) : letter;
    const rest = m.slice(1).replace(/2'|2|'/, '');
    // x turns like R, so it stays; y and z, and every face turn, reverse.
    const keepsWay = letter === 'x' || letter === 'M';
    const amount = keepsWay ? mv.amount : (4 - mv.amount) % 4;
    return swapped + rest + ['', '', '2', "'"][amount];
  });
}

// --- Face turns alone ------------------------------------------------------------

// A person sets a case up holding the cube still: whole-cube turns, slices
// and wide turns are rewritten as turns of the six faces (a wide or slice
// turn is face turns followed by a turn of the whole cube, and the faces
// named after it are the ones the cube's turn brought to those places).
const FACE_LETTERS = cube.FACES;
const ROTATIONS = ['', 'x2', 'x', "x'", 'z', "z'"].flatMap((a) => ['', 'y', 'y2', "y'"].map((b) => `${a} ${b}`.trim().split(' ').filter(Boolean)));
const sameInts = (a, b) => a.length === b.length && a.every((v, i) => v === b[i]);
const composeAll = (moves) => L.composePerm(3, moves);
// Where each face's centre goes: face index → face index.
const centreMap = (perm) => [0, 1, 2, 3, 4, 5].map((f) => Math.floor(perm[f * 9 + 4] / 9));
const FACE_TURNS = (() => {
  const one = FACE_LETTERS.flatMap((f) => ['', '2', "'"].map((s) => [f + s]));
  // Two opposite faces at once: what a slice leaves once the cube's turn is taken out.
  const two = [];
  for (const [a, b] of [['R', 'L'], ['U', 'D'], ['F', 'B']])
    for (const s of ['', '2', "'"]) for (const t of ['', '2', "'"]) two.push([a + s, b + t]);
  return [[], ...one, ...two];
})();
const splitCache = new Map();
const CANDIDATES = memo(() => ({
  rotations: ROTATIONS.map((q) => ({ q, perm: composeAll(q) })).map((r) => ({ ...r, map: centreMap(r.perm) })),
  turns: FACE_TURNS.map((f) => ({ f, perm: composeAll(f) })),
}));
function splitToken(m) {
  let r = splitCache.get(m);
  if (r) return r;
  const perm = movePerm(3, m);
  const map = centreMap(perm);
  const { rotations, turns } = CANDIDATES();
  const rot = rotations.find((x) => sameInts(x.map, map)).perm;
  // f then the cube's turn: sticker i goes to rot[f[i]].
  const hit = turns.find(({ perm: f }) => f.every((to, i) => rot[to] === perm[i]));
  if (!hit) throw new Error(`cannot write "${m}" as face turns`);
  r = { turns: hit.f, map };
  splitCache.set(m, r);
  return r;
}
function faceTurns(moves) {
  // frame[p]: the face of the cube, as it was held at the start, now at place p.
  let frame = [0, 1, 2, 3, 4, 5];
  const out = [];
  for (const m of moves) {
    const { turns, map } = splitToken(m);
    for (const t of turns) out.push(FACE_LETTERS[frame[FACE_LETTERS.indexOf(t[0])]] + t.slice(1));
    const next = new Array(6);
    map.forEach((to, from) => (next[to] = frame[from]));
    frame = next;
  }
  return simplify(out);
}

// The same sequence played on the cube turned a quarter about the vertical
// axis: y A y', written in face turns.
const QUARTER = { R: 'B', B: 'L', L: 'F', F: 'R', U: 'U', D: 'D' };
const turnQuarter = (moves) => moves.map((m) => QUARTER[m[0]] + m.slice(1));

// --- The index -----------------------------------------------------------------------

const turnCount = (moves) => moves.filter((m) => !cube.isRotation(m)).length;
const TOP = [[], ['U'], ['U2'], ["U'"]];
// The longest set-up wanted, turns of the top included.
const LIMIT = { 2: 11, 3: 14 };
// How much longer than a case's shortest way a kept way may be: two turns
// of the top, so every side the shortest way can be framed from is kept.
const SLACK = 2;

// Which sets feed the index for each puzzle.
const SOURCES = { 3: ['pll', 'oll', 'beginner'], 2: ['cll'] };
const SOURCE_F2L = ['f2l'];

// The sources, in groups that are one case seen from its sides: an
// algorithm backwards (or mirrored, or a found set-up), and on the 3×3 the
// same in face turns alone, turned a quarter at a time about the vertical.
function* sourceGroups(N, sources, { turnAbout = true } = {}) {
  const sides = (q) => {
    if (N !== 3) return [simplify(q)];
    let f = faceTurns(q);
    // A pair's case turned about the vertical is another slot's: not a side of it.
    if (!turnAbout) return [f];
    const out = [];
    for (let k = 0; k < 4; k++, f = turnQuarter(f)) out.push(f);
    return out;
  };
  for (const id of sources)
    for (const c of L.getSet(id).cases) {
      for (const alg of c.algorithms) {
        const back = invertMoves(L.readAlgorithm(N, alg).moves);
        yield sides(back);
        yield sides(mirror(back));
      }
      if (id === 'pll') for (const ways of PLL_SETUPS[c.name] ?? []) for (const w of ways) yield sides(w.split(' '));
    }
}

// The length of q framed by each pair of turns of the top (index a·4 + b):
// a turn of the top next to one at q's end merges with it, or both go.
function framedLengths(q) {
  const n = turnCount(q);
  const end = (m) => (m && cube.readMove(m).base === 'U' ? cube.readMove(m).amount : 0);
  const first = end(q[0]);
  const last = end(q[q.length - 1]);
  const cost = (t, at) => (!t ? 0 : !at ? 1 : (t + at) % 4 ? 0 : -1);
  const out = new Int8Array(16);
  for (let a = 0; a < 4; a++) for (let b = 0; b < 4; b++) out[a * 4 + b] = n + cost(a, first) + cost(b, last);
  return out;
}

// A state as a short string, to tell states apart.
const stateWord = (s) => String.fromCharCode.apply(null, s);

// The index of a kind is built a slice at a time (a few milliseconds each)
// where the page has time for it, or all at once when a drill needs it.
const indexes = new Map();
const jobs = new Map();
function indexFor(kind) {
  if (!indexes.has(kind)) for (const _ of warmSetups(kind));
  return indexes.get(kind);
}
function warmSetups(kind) {
  if (indexes.has(kind)) return [][Symbol.iterator]();
  if (!jobs.has(kind)) jobs.set(kind, buildIndex(kind));
  return jobs.get(kind);
}
function* buildIndex(kind) {
  const K = L.KINDS[kind];
  const N = K.N;
  const P = L.PARTS[N]();
  const solved = solvedState(N);
  const topPerms = TOP.map((t) => (t.length ? movePerm(N, t[0]) : null));
  const tops = topPerms.map((p) => (p ? L.applyPerm(solved, p) : solved));
  // Per case: the ways found to it.
  const byKey = new Map();
  const seen = new Set();
  for (const group of kind === 'f2l' ? sourceGroups(N, SOURCE_F2L, { turnAbout: false }) : sourceGroups(N, SOURCES[N])) {
    // The sides of a group are one case: it is read once.
    const state = applyMoves(N, solved, group[0]);
    // A way that leaves the cube held otherwise (a 2×2 turn of the left or
    // back) would have the user turn it back: not a set-up.
    const held = L.heldHome(N, state);
    if (!held || !cube.sameState(held, state) || !K.valid(state, P)) continue;
    const key = K.key(state, P);
    const list = byKey.get(key) ?? [];
    for (const q of group) {
      const seq = q.join(' ');
      if (!seen.has(seq)) seen.add(seq), list.push(q);
    }
    byKey.set(key, list);
    yield;
  }
  // Per case: the framed ways within SLACK turns of its shortest and no
  // longer than the limit (or, where none is, its shortest); grouped by the
  // state they reach, each state keeping its own shortest ways.
  for (const [key, list] of byKey) {
    const lengths = list.map(framedLengths);
    const best = Math.min(...lengths.map((l) => Math.min(...l)));
    const cap = Math.max(best, Math.min(best + SLACK, LIMIT[N]));
    const states = new Map();
    for (let i = 0; i < list.length; i++) {
      const q = list[i];
      let perm = null;
      for (let a = 0; a < 4; a++)
        for (let b = 0; b < 4; b++) {
          const n = lengths[i][a * 4 + b];
          if (n > cap) continue;
          perm ??= L.composePerm(N, q);
          let s = L.applyPerm(tops[a], perm);
          if (topPerms[b]) s = L.applyPerm(s, topPerms[b]);
          const word = stateWord(s);
          const have = states.get(word);
          if (have && n > have.n) continue;
          const moves = simplify([...TOP[a], ...q, ...TOP[b]]);
          if (!have || n < have.n) states.set(word, { n, ways: [moves] });
          else if (!have.ways.some((x) => x.join(' ') === moves.join(' '))) have.ways.push(moves);
        }
      if (i % 16 === 15) yield;
    }
    byKey.set(key, [...states.values()]);
    yield;
  }
  indexes.set(kind, byKey);
  jobs.delete(kind);
}

// A set-up for `theCase`: { moves, turns, state }. `random` picks the side
// the case is seen from, then one of the shortest ways there.
function setupFor(theCase, random = Math.random) {
  const states = indexFor(theCase.kind).get(theCase.info.key);
  let moves;
  if (states && states.length) {
    const st = states[Math.floor(random() * states.length)];
    moves = st.ways[Math.floor(random() * st.ways.length)];
  } else {
    // Not in the index (cannot happen for a stored case): its own first
    // algorithm backwards, framed by random turns of the top.
    const back = invertMoves(L.readAlgorithm(theCase.N, theCase.algorithms[0]).moves);
    moves = simplify([...TOP[Math.floor(random() * 4)], ...back, ...TOP[Math.floor(random() * 4)]]);
  }
  const state = applyMoves(theCase.N, solvedState(theCase.N), moves);
  return { moves, turns: turnCount(moves), state };
}

export { setupFor, warmSetups, mirror, faceTurns };
