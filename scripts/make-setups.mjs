#!/usr/bin/env node
// Writes web/engine/cases/pll-setups.js: for each permutation of the last
// layer, and each of the four turns of the top that may follow it, the
// shortest ways from a solved cube to exactly that state, found by an
// optimal search over the six faces' turns (iterative deepening with exact
// distance tables over the corners and over each half of the edges: about
// 175 MB and a minute or two to build, so the page never runs it).
//
// The drills frame these by turns of the top and by turning the whole
// sequence a quarter about the vertical axis; together they reach every
// side the case can be seen from, each in as few turns as it can be.
//
//   node scripts/make-setups.mjs [--cases pll:Y,pll:E] [--max 14] [--keep 3]
import { writeFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import * as L from '../web/engine/case-library.js';
import * as cubies from '../web/model/cubie-cube.js';
import { applyMoves, geometry, invertMoves, sameState, solvedState } from '../web/model/sticker-cube.js';
import { cornerSlot, edgeSlot } from '../web/model/piece-lookup.js';

const args = process.argv.slice(2);
const opt = (name, fallback) => {
  const i = args.indexOf(`--${name}`);
  return i >= 0 ? args[i + 1] : fallback;
};
const MAX_DEPTH = Number(opt('max', 14));
const KEEP = Number(opt('keep', 3));
const ONLY = opt('cases', null)?.split(',');

// --- The piece form of a sticker state ------------------------------------------------

const CORNERS = ['URF', 'UFL', 'ULB', 'UBR', 'DFR', 'DLF', 'DBL', 'DRB'];
const EDGES = ['UR', 'UF', 'UL', 'UB', 'DR', 'DF', 'DL', 'DB', 'FR', 'FL', 'BL', 'BR'];
const FACE = { U: 0, R: 1, F: 2, D: 3, L: 4, B: 5 };
// Each slot's stickers in the order its name gives the faces.
const ordered = (slot, name) => [...name].map((f) => slot.find((i) => geometry(3).stickers[i].f === FACE[f]));
const CORNER_STICKERS = CORNERS.map((n) => ordered(cornerSlot(3, n), n));
const EDGE_STICKERS = EDGES.map((n) => ordered(edgeSlot(3, n), n));
const sameSet = (a, b) => a.length === b.length && a.every((x) => b.includes(x));

function toCubies(state) {
  const c = cubies.solved();
  CORNER_STICKERS.forEach((st, slot) => {
    const cols = st.map((i) => state[i]);
    c.cp[slot] = CORNERS.findIndex((n) => sameSet([...n].map((f) => FACE[f]), cols));
    c.co[slot] = cols.findIndex((x) => x === FACE.U || x === FACE.D);
  });
  EDGE_STICKERS.forEach((st, slot) => {
    const cols = st.map((i) => state[i]);
    const piece = EDGES.findIndex((n) => sameSet([...n].map((f) => FACE[f]), cols));
    c.ep[slot] = piece;
    c.eo[slot] = cols[0] === FACE[EDGES[piece][0]] ? 0 : 1;
  });
  return c;
}

// --- Coordinates and their move tables -------------------------------------------------

const NT = 2187;
const NCP = 40320;
const NE = 665280; // where six given edges stand
const twistOf = (co) => co.slice(0, 7).reduce((a, v) => a * 3 + v, 0);
function twistCo(t) {
  const co = new Array(8);
  let s = 0;
  for (let i = 6; i >= 0; i--) (co[i] = t % 3), (s += co[i]), (t = Math.floor(t / 3));
  co[7] = (3 - (s % 3)) % 3;
  return co;
}
function rankPlaces(pos) {
  let r = 0;
  for (let i = 0; i < 6; i++) {
    let smaller = pos[i];
    for (let j = 0; j < i; j++) if (pos[j] < pos[i]) smaller--;
    r = r * (12 - i) + smaller;
  }
  return r;
}
function unrankPlaces(r) {
  const d = new Array(6);
  for (let i = 5; i >= 0; i--) (d[i] = r % (12 - i)), (r = Math.floor(r / (12 - i)));
  const used = new Array(12).fill(false);
  return d.map((k) => {
    let s = 0;
    for (;; s++) if (!used[s] && k-- === 0) break;
    used[s] = true;
    return s;
  });
}

const M = cubies.MOVES;
const cpMove = new Uint16Array(NCP * 18);
const twMove = new Uint16Array(NT * 18);
const eMove = new Int32Array(NE * 18); // new places << 6 | flip mask
{
  const p = new Array(8);
  for (let r = 0; r < NCP; r++) {
    cubies.permUnrank(r, 8, p);
    for (let m = 0; m < 18; m++) cpMove[r * 18 + m] = cubies.permRank(M[m].cp.map((k) => p[k]));
  }
  for (let t = 0; t < NT; t++) {
    const co = twistCo(t);
    for (let m = 0; m < 18; m++) twMove[t * 18 + m] = twistOf(M[m].co.map((v, i) => (co[M[m].cp[i]] + v) % 3));
  }
  // Slot s goes to dest[s]; a piece arriving in slot i flips by eo[i].
  const dest = M.map((mv) => {
    const d = new Array(12);
    mv.ep.forEach((from, to) => (d[from] = to));
    return d;
  });
  for (let r = 0; r < NE; r++) {
    const pos = unrankPlaces(r);
    for (let m = 0; m < 18; m++) {
      const np = pos.map((s) => dest[m][s]);
      let mask = 0;
      np.forEach((s, k) => (mask |= M[m].eo[s] << k));
      eMove[r * 18 + m] = (rankPlaces(np) << 6) | mask;
    }
  }
}
const cornerCoord = (c) => cubies.permRank(c.cp) * NT + twistOf(c.co);
function edgeCoord(c, first) {
  const pos = new Array(6);
  let ori = 0;
  c.ep.forEach((piece, slot) => {
    const k = piece - first;
    if (k >= 0 && k < 6) (pos[k] = slot), (ori |= c.eo[slot] << k);
  });
  return (rankPlaces(pos) << 6) | ori;
}
const moveCorner = (x, m) => cpMove[Math.floor(x / NT) * 18 + m] * NT + twMove[(x % NT) * 18 + m];
const moveEdge = (x, m) => {
  const t = eMove[(x >> 6) * 18 + m];
  return (t & ~63) | ((x ^ t) & 63);
};

// Exact distances from solved, breadth first.
function distances(size, start, move) {
  const dist = new Uint8Array(size).fill(255);
  dist[start] = 0;
  let filled = 1;
  for (let d = 0; filled < size; d++) {
    let grew = 0;
    for (let x = 0; x < size; x++) {
      if (dist[x] !== d) continue;
      for (let m = 0; m < 18; m++) {
        const y = move(x, m);
        if (dist[y] === 255) (dist[y] = d + 1), grew++;
      }
    }
    filled += grew;
    process.stderr.write(`  depth ${d + 1}: ${grew}\n`);
    if (!grew) break;
  }
  return dist;
}

const solvedCube = cubies.solved();
const t0 = Date.now();
process.stderr.write('corner table\n');
const dC = distances(NCP * NT, cornerCoord(solvedCube), moveCorner);
process.stderr.write('edge tables\n');
const dA = distances(NE * 64, edgeCoord(solvedCube, 0), moveEdge);
const dB = distances(NE * 64, edgeCoord(solvedCube, 6), moveEdge);
process.stderr.write(`tables in ${((Date.now() - t0) / 1000).toFixed(1)} s\n`);

// Every shortest way (at most `keep`) from `c` to solved, up to `max` turns.
function shortest(c, max, keep) {
  const goal = [cornerCoord(solvedCube), edgeCoord(solvedCube, 0), edgeCoord(solvedCube, 6)];
  const found = [];
  const path = [];
  const walk = (x, a, b, left, last) => {
    if (found.length >= keep) return;
    if (left === 0) {
      if (x === goal[0] && a === goal[1] && b === goal[2]) found.push(path.slice());
      return;
    }
    for (let m = 0; m < 18; m++) {
      const f = (m / 3) | 0;
      if (f === last || f === last - 3) continue;
      const x2 = moveCorner(x, m);
      if (dC[x2] >= left) continue;
      const a2 = moveEdge(a, m);
      if (dA[a2] >= left) continue;
      const b2 = moveEdge(b, m);
      if (dB[b2] >= left) continue;
      path.push(m);
      walk(x2, a2, b2, left - 1, f);
      path.pop();
    }
  };
  const x = cornerCoord(c);
  const a = edgeCoord(c, 0);
  const b = edgeCoord(c, 6);
  for (let depth = Math.max(dC[x], dA[a], dB[b]); depth <= max; depth++) {
    walk(x, a, b, depth, -9);
    if (found.length) return found;
  }
  return [];
}

const names = cubies.MOVE_NAMES;
const out = [];
for (const c of L.getSet('pll').cases) {
  if (ONLY && !ONLY.includes(c.id)) continue;
  const ways = [];
  for (let k = 0; k < 4; k++) {
    const target = applyMoves(3, c.info.state, ['', 'U', 'U2', "U'"][k]);
    const t1 = Date.now();
    const sol = shortest(toCubies(target), MAX_DEPTH, KEEP);
    // A solution takes the state to solved: played backwards, it sets it up.
    const setups = sol.map((s) => invertMoves(s.map((m) => names[m])).join(' '));
    for (const s of setups)
      if (!sameState(applyMoves(3, solvedState(3), s), target)) throw new Error(`${c.id}: ${s} does not reach its state`);
    process.stderr.write(`${c.id} +${['', 'U', 'U2', "U'"][k] || '0'}: ${setups[0]?.split(' ').length ?? '>' + MAX_DEPTH} turns, ${setups.length} ways, ${((Date.now() - t1) / 1000).toFixed(1)} s\n`);
    ways.push(setups);
  }
  out.push([c.name, ways]);
}

const file = fileURLToPath(new URL('../web/engine/cases/pll-setups.js', import.meta.url));
const text =
  '// Made by scripts/make-setups.mjs: for each permutation of the last layer and\n' +
  '// each turn of the top after it (none, U, U2, U\'), the shortest ways from a\n' +
  '// solved cube to exactly that state (at most ' + KEEP + ' of them; none where every\n' +
  '// way takes more than ' + MAX_DEPTH + ' turns).\n' +
  'export const PLL_SETUPS = {\n' +
  out.map(([name, ways]) => `  ${JSON.stringify(name)}: [\n${ways.map((w) => `    [${w.map((s) => JSON.stringify(s)).join(', ')}],`).join('\n')}\n  ],`).join('\n') +
  '\n};\n';
if (!ONLY) writeFileSync(file, text);
else process.stdout.write(text);
