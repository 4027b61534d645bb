// The two search tools every solver here is built from:
//  - `pieceTable`: exact distance tables over the places of a few pieces,
//    for the intuitive stages (cross, first layer) where the moves are free;
//  - `byCandidates`: a step-by-step choice among named algorithms (with the
//    top-layer turns that set them up), for the stages a person does by
//    recognising a case and applying a known sequence.
import * as cube from '../model/sticker-cube.js';
import * as tables from './tables.js';
import { distances } from '../search/breadth-first.js';
const { FACES, geometry, movePerm, readMove, splitMoves, simplify } = cube;

// A value computed the first time it is asked for: tables and candidate
// lists are built when a solve first needs them, not when the page loads.
const memo = (fn) => {
  let v;
  return () => (v ??= fn());
};

// A stage's cost that counts only once the stages before it hold: any
// state that undoes them costs Infinity.
const guarded = (ok, f) => (s, t) => (ok(s, t) ? f(s, t) : Infinity);

// Exact distances from the goals, by the breadth-first walk of
// web/search/breadth-first.js.
//
// A table with a `name` may ship built in web/tables.js (made by
// scripts/make-tables.mjs from this code): walking the big ones would cost
// a first solve on a cold page a tenth of a second or more.
function distanceTable(size, goals, name, next) {
  const shipped = name && !tableMode.fresh && tables.dist[name];
  if (shipped && shipped.length === size && !tableMode.check) return unpack(shipped);
  const dist = distances(size, goals, next);
  if (name && tableMode.made) tableMode.made.set(name, pack(dist));
  if (shipped && tableMode.check && shipped !== pack(dist)) throw new Error(`shipped table "${name}" differs from the one the code builds`);
  if (shipped && tableMode.check) tableMode.checked.add(name);
  return dist;
}

// One base-36 digit per arrangement; -1 (unreachable) as "z".
const pack = (dist) => Array.from(dist, (d) => (d < 0 ? 'z' : d.toString(36))).join('');
const unpack = (text) => Int8Array.from(text, (ch) => (ch === 'z' ? -1 : parseInt(ch, 36)));

// For the table maker and the tests: build every table afresh and keep
// them (`made`), or build each shipped one again and compare (`check`).
const tableMode = { fresh: false, made: null, check: false, checked: new Set() };
function tableBuilding(mode) {
  Object.assign(tableMode, mode);
  tableCache.clear();
  return tableMode;
}

function composePerms(N, moves) {
  const g = geometry(N);
  const total = new Int16Array(g.size);
  for (let i = 0; i < total.length; i++) total[i] = i;
  for (const mv of moves) {
    const to = movePerm(N, mv);
    for (let i = 0; i < total.length; i++) total[i] = to[total[i]];
  }
  return total;
}

function applyPerm(state, to) {
  const out = new Uint8Array(state.length);
  for (let i = 0; i < state.length; i++) out[to[i]] = state[i];
  return out;
}

// --- Candidate algorithms --------------------------------------------------

// A candidate is a list of segments {name, moves}; empty segments are dropped.
function candidate(...segments) {
  const segs = segments.filter((s) => s && splitMoves(s.moves).length);
  const moves = segs.flatMap((s) => splitMoves(s.moves));
  return { segments: segs.map((s) => ({ name: s.name, moves: splitMoves(s.moves) })), moves };
}

const AUF = ['', 'U', 'U2', "U'"];
const turnTop = (k) => ({ name: 'Turn the top', moves: AUF[((k % 4) + 4) % 4] });

// A last-layer case played in one look: of `algs` ({text, moves, turns}),
// the one that with a turn of the top before and after reaches `goal` from
// `home` in the fewest turns, as steps named `label (algorithm)`; null where
// none does.
const topTurns = new Map();
function oneLookSteps(N, home, algs, label, goal) {
  if (!topTurns.has(N)) topTurns.set(N, AUF.map((m) => (m ? composePerms(N, [m]) : null)));
  const turned = (s, k) => (k ? applyPerm(s, topTurns.get(N)[k]) : s);
  let best = null;
  for (const alg of algs)
    for (let a = 0; a < 4; a++) {
      const x = cube.applyMoves(N, turned(home, a), alg.moves);
      for (let b = 0; b < 4; b++) {
        if (!goal(turned(x, b))) continue;
        const n = alg.turns + (a ? 1 : 0) + (b ? 1 : 0);
        if (!best || n < best.n) best = { n, a, b, alg };
      }
    }
  if (!best) return null;
  return [
    { name: 'Turn the top', moves: AUF[best.a] ? [AUF[best.a]] : [] },
    { name: `${label} (${best.alg.text})`, moves: best.alg.moves },
    { name: 'Align the top', moves: AUF[best.b] ? [AUF[best.b]] : [] },
  ].filter((st) => st.moves.length);
}

// The four ways to hold the cube without rotating it: an algorithm written
// for the front-right slot is played on another slot by renaming faces.
const VIEWS = [
  { F: 'F', R: 'R', B: 'B', L: 'L' },
  { F: 'R', R: 'B', B: 'L', L: 'F' },
  { F: 'B', R: 'L', B: 'F', L: 'R' },
  { F: 'L', R: 'F', B: 'R', L: 'B' },
];

function inView(view, moves) {
  const map = VIEWS[view];
  return splitMoves(moves).map((m) => {
    const mv = readMove(m);
    const letter = FACES[mv.face];
    return (mv.kind === 'face' || mv.kind === 'wide') && map[letter] ? map[letter] + m.slice(1) : m;
  });
}

function repeat(moves, times) {
  const one = splitMoves(moves);
  return Array.from({ length: times }, () => one).flat();
}

// A candidate's permutation from its segments': the same algorithm stands
// in many candidates (after each turn of the top, from each side), so each
// segment is composed once and candidates only chain a few of them.
const segmentPerms = new Map();
function candidatePerm(N, c) {
  const g = geometry(N);
  let total = null;
  for (const seg of c.segments) {
    const key = `${N}:${seg.moves.join(' ')}`;
    let to = segmentPerms.get(key);
    if (!to) segmentPerms.set(key, (to = composePerms(N, seg.moves)));
    if (!total) total = Int16Array.from(to);
    else for (let i = 0; i < g.size; i++) total[i] = to[total[i]];
  }
  return total ?? composePerms(N, []);
}

// Chooses, step after step, the candidate (or pair, triple… of candidates up
// to `depth`) that lowers `cost` the most, preferring fewer moves. A cost of
// Infinity marks a state that undoes an earlier stage. Throws when no
// combination helps: that is a missing case, never silently accepted.
//
// `after` is the turn the solution so far ends with: a candidate that
// starts on the same layers would merge with it, so one that does not is
// taken where one does as well.
function byCandidates(N, state, { cost, candidates, depth = 2, maxSteps = 40, after = null, plan = 1 }) {
  const perms = candidates.map((c) => (c.perm ??= candidatePerm(N, c)));
  // The first turn a candidate really starts with, once its set-up turns
  // have merged into it ("U'" then "U R …" starts with R).
  const firstBase = candidates.map((c) => (c.first ??= simplify(c.moves).map((m) => readMove(m).base)[0] ?? null));
  const steps = [];
  let s = state;
  let c = cost(s);
  let last = after;
  for (let guard = 0; c > 0; guard++) {
    if (guard > maxSteps) throw new Error('search did not converge');
    let best = null;
    const base = last && readMove(last).base;
    const clash = base ? candidates.map((_, i) => firstBase[i] === base) : null;
    // With `plan`, pairs of candidates that each place a piece are weighed
    // together first while two or more pieces are left: the first piece is
    // then done the way that also leaves the next one short, as a cuber
    // looks ahead to the next piece.
    if (plan > 1 && c > 1) best = bestPath(N, s, c, 2, perms, candidates, cost, clash, true) || (clash && bestPath(N, s, c, 2, perms, candidates, cost, null, true));
    for (let d = 1; d <= depth && !best; d++) best = bestPath(N, s, c, d, perms, candidates, cost, clash) || (clash && bestPath(N, s, c, d, perms, candidates, cost, null));
    if (!best) throw new Error('no candidate algorithm makes progress');
    for (const idx of best.path) {
      steps.push(...candidates[idx].segments);
      s = applyPerm(s, perms[idx]);
    }
    last = steps.length ? steps[steps.length - 1].moves.at(-1) : last;
    c = best.cost;
  }
  return { steps, state: s };
}

function bestPath(N, state, current, depth, perms, candidates, cost, clash, eachHelps = false) {
  // What a candidate really costs once its set-up turn has merged into it
  // ("U" then "U R U' …" is "U2 R U' …"), in the outer-block metric.
  const lengths = candidates.map((c) => (c.len ??= cube.sequenceCost(N, simplify(c.moves))));
  let best = null;
  const walk = (s, path, len) => {
    for (let i = 0; i < perms.length; i++) {
      if (clash && !path.length && clash[i]) continue;
      const next = applyPerm(s, perms[i]);
      const c = cost(next);
      if (c === Infinity || (eachHelps && path.length < depth - 1 && c >= current)) continue;
      const p = [...path, i];
      const l = len + lengths[i];
      if (p.length === depth) {
        if (c < current && (!best || c < best.cost || (c === best.cost && l < best.len))) best = { path: p, cost: c, len: l };
      } else walk(next, p, l);
    }
  };
  walk(state, [], 0);
  return best;
}

// --- Piece distance tables --------------------------------------------------

// Tracks k pieces by where one chosen sticker of each sits, among the
// `places` (every sticker position such a piece can occupy). The table holds
// the exact number of moves from each arrangement to the goal arrangement.
function pieceTable(N, places, goal, moves, name = null) {
  const P = places.length;
  const where = new Map(places.map((p, i) => [p, i]));
  const trans = moves.map((m) => {
    const to = movePerm(N, m);
    return Int32Array.from(places, (p) => where.get(to[p]));
  });
  const k = goal.length;
  const size = P ** k;
  // A full table for four edges is a third of a million entries, too slow
  // to build inside a click on a cold page; past that size the pieces are
  // searched instead, just as exactly.
  if (size > 50000) return pieceSearch(P, where, goal, moves, trans, name);
  const encode = (pos) => pos.reduce((acc, v) => acc * P + v, 0);
  // The walk reuses one buffer: these tables run to tens of thousands of
  // arrangements and are built inside a click.
  const pos = new Int32Array(k);
  const dist = distanceTable(size, [encode(goal.map((p) => where.get(p)))], name, (code, visit) => {
    for (let j = k - 1; j >= 0; j--) {
      pos[j] = code % P;
      code = (code - pos[j]) / P;
    }
    for (const t of trans) {
      let n = 0;
      for (let j = 0; j < k; j++) n = n * P + t[pos[j]];
      visit(n);
    }
  });
  return {
    // Moves that bring pieces now at sticker positions `from` to the goal.
    solve(from) {
      let pos = from.map((p) => where.get(p));
      const out = [];
      let d = dist[encode(pos)];
      if (d < 0) throw new Error('pieces cannot reach their goal with these moves');
      while (d > 0) {
        for (let i = 0; i < trans.length; i++) {
          const np = pos.map((v) => trans[i][v]);
          const nd = dist[encode(np)];
          if (nd === d - 1) {
            out.push(moves[i]);
            pos = np;
            d = nd;
            break;
          }
        }
      }
      return simplify(out);
    },
  };
}

// Iterative deepening over the same moves, bounded below by exact tables
// for every two of the pieces: the first solution found is a shortest one.
function pieceSearch(P, where, goal, moves, trans, name) {
  const k = goal.length;
  const home = goal.map((p) => where.get(p));
  const pairs = [];
  for (let a = 0; a < k; a++)
    for (let b = a + 1; b < k; b++) {
      const dist = distanceTable(P * P, [home[a] * P + home[b]], name && `${name}/${a}-${b}`, (code, visit) => {
        const x = (code / P) | 0;
        const y = code % P;
        for (const t of trans) visit(t[x] * P + t[y]);
      });
      pairs.push({ a, b, dist });
    }
  // Turns of one face in a row, or of opposite faces in the wrong order,
  // only repeat shorter or equal sequences.
  const read = moves.map(readMove);
  const redundant = (i, last) => last >= 0 && !canFollow(read[last], read[i]);
  const bound = (pos) => {
    let h = 0;
    for (const { a, b, dist } of pairs) {
      const d = dist[pos[a] * P + pos[b]];
      if (d < 0) return Infinity;
      if (d > h) h = d;
    }
    return h;
  };
  const path = [];
  const dfs = (pos, g, limit, last) => {
    const h = bound(pos);
    if (h === 0) return true;
    if (g + h > limit) return false;
    for (let i = 0; i < trans.length; i++) {
      if (redundant(i, last)) continue;
      const t = trans[i];
      path.push(i);
      if (dfs(pos.map((v) => t[v]), g + 1, limit, i)) return true;
      path.pop();
    }
    return false;
  };
  return {
    solve(from) {
      const pos = from.map((p) => where.get(p));
      const h = bound(pos);
      if (h === Infinity) throw new Error('pieces cannot reach their goal with these moves');
      for (let limit = h; ; limit++) {
        path.length = 0;
        if (dfs(pos, 0, limit, -1)) return simplify(path.map((i) => moves[i]));
      }
    },
  };
}

// Whether `b` may follow `a` in a search without only repeating a shorter
// or equal sequence: not the same layers again, and of two commuting turns
// on one axis only one order.
function canFollow(a, b) {
  if (a.base === b.base) return false;
  if (a.axis !== b.axis) return true;
  return a.base > b.base;
}

// --- The whole cube, a few turns deep ------------------------------------------

// The turns a short search tries on each size: the 2×2 keeps its
// down-back-left corner still (so its colours keep deciding the faces);
// the 4×4 also turns inner slices and two layers at once, each one move.
const SHORT_TURNS = {
  2: ['U', 'R', 'F'],
  3: ['U', 'D', 'R', 'L', 'F', 'B'],
  4: ['U', 'D', 'R', 'L', 'F', 'B', 'u', 'd', 'r', 'l', 'f', 'b', 'Uw', 'Dw', 'Rw', 'Lw', 'Fw', 'Bw'],
};
// The most stickers one of those turns can move onto another face: four
// rows of N, or of 2N for a two-layer turn.
const SHORT_REACH = { 2: 8, 3: 12, 4: 32 };

// Stickers not showing their face's commonest colour: zero exactly when
// the cube is solved, held any way round. One turn changes at most
// SHORT_REACH of them, which makes the bound below never overestimate.
function offColour(N, s) {
  const n2 = N * N;
  const count = new Int8Array(6);
  let off = 0;
  for (let f = 0; f < 6; f++) {
    count.fill(0);
    let most = 0;
    for (let i = f * n2; i < (f + 1) * n2; i++) if (++count[s[i]] > most) most = count[s[i]];
    off += n2 - most;
  }
  return off;
}

// The shortest way to solved within `maxDepth` turns, or null: iterative
// deepening, cut off by the bound above, so a scrambled cube costs almost
// nothing and a cube one or two turns from solved is found at once.
function shortestSolve(N, state, maxDepth) {
  const moves = SHORT_TURNS[N].flatMap((f) => [f, f + "'", f + '2']);
  const read = moves.map(readMove);
  const perms = moves.map((m) => movePerm(N, m));
  const reach = SHORT_REACH[N];
  const path = [];
  const dfs = (s, g, limit, last) => {
    const off = offColour(N, s);
    if (off === 0) return true;
    if (g + Math.ceil(off / reach) > limit) return false;
    for (let i = 0; i < moves.length; i++) {
      if (last >= 0 && !canFollow(read[last], read[i])) continue;
      path.push(i);
      if (dfs(applyPerm(s, perms[i]), g + 1, limit, i)) return true;
      path.pop();
    }
    return false;
  };
  for (let limit = 0; limit <= maxDepth; limit++) {
    path.length = 0;
    if (dfs(state, 0, limit, -1)) return path.map((i) => moves[i]);
  }
  return null;
}

const tableCache = new Map();
function cachedTable(key, build) {
  if (!tableCache.has(key)) tableCache.set(key, build());
  return tableCache.get(key);
}

// Each algorithm after every turn of the top; with `post`, also followed by every turn of the
// top, and the top turns alone.
const withSetups = (algs, { post = false } = {}) => {
  const out = [];
  for (const [name, moves] of algs)
    for (let a = 0; a < 4; a++)
      for (let b = 0; b < (post ? 4 : 1); b++)
        out.push(candidate(turnTop(a), { name, moves }, { name: 'Align the top', moves: AUF[b] }));
  if (post) for (let b = 1; b < 4; b++) out.push(candidate({ name: 'Align the top', moves: AUF[b] }));
  return out;
};

// The corner trigger repeated n times, for the beginner corner stages. The
// trigger has order six, so five of them are one played backwards, and four
// are two backwards: the shorter form is offered instead.
function triggerCandidates(triggers) {
  const out = [];
  for (const trig of triggers) {
    const back = cube.invertMoves(trig);
    for (let a = 0; a < 4; a++)
      for (let n = 1; n <= 5; n++) {
        const [moves, times] = n <= 3 ? [trig, n] : [back, 6 - n];
        const name = `(${moves.join(' ')})${times > 1 ? ` ×${times}` : ''}`;
        out.push(candidate(turnTop(a), { name, moves: repeat(moves, times) }));
      }
  }
  return out;
}

export { shortestSolve, memo, guarded, distanceTable, tableBuilding, canFollow, triggerCandidates, composePerms, applyPerm, candidate, AUF, turnTop, oneLookSteps, withSetups, inView, repeat, byCandidates, pieceTable, cachedTable };
