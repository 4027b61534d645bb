// Where a cuber's own solve reached each stage of a method: the moves they
// made, each with its time, read against the goals the trainer teaches.
// Nothing here assumes how the cube was held: every stage is looked for in
// all 24 ways of holding it, and once the first stage is found its colour
// (the cross, the first layer) stays the one the later stages are built on,
// whatever whole-cube turns the cuber makes on the way.
//
// Only what the moves really reach is reported: a solve that does not end
// solved keeps the stages it completed and says after which move it went
// wrong; nothing is guessed past that.
import * as cube from '../model/sticker-cube.js';
import * as pieces from '../model/piece-lookup.js';
import { faceColours, solve, stagesFor } from './solver.js';
const { COLOR_NAMES, applyMoves, isRotation, isSolved, movePerm, readMove, splitMoves } = cube;

// The ways to hold a cube worth trying, each as the permutation of its
// stickers. Where the face colours come from the centres (3×3, 4×4) every
// goal is read from the bottom face up and a turn about the vertical axis
// changes nothing, so one hold per bottom face will do; the 2×2 takes its
// colours from one corner, so all 24 are tried.
const BOTTOMS = ['', 'x', 'x2', "x'", 'z', "z'"];
const HOLDS = BOTTOMS.flatMap((a) => ['', 'y', 'y2', "y'"].map((b) => `${a} ${b}`.trim()));
const holdCache = new Map();
function holdPerms(N) {
  if (!holdCache.has(N)) {
    const size = 6 * N * N;
    holdCache.set(
      N,
      (N === 2 ? HOLDS : BOTTOMS).map((h) => {
        let to = Int16Array.from({ length: size }, (_, i) => i);
        for (const mv of splitMoves(h)) {
          const p = movePerm(N, mv);
          to = to.map((v) => p[v]);
        }
        return to;
      }),
    );
  }
  return holdCache.get(N);
}

function held(state, to) {
  const out = new Uint8Array(state.length);
  for (let i = 0; i < state.length; i++) out[to[i]] = state[i];
  return out;
}

// The first-layer slots of the 3×3's speed method, for the F2L pairs.
const PAIR_SLOTS = [['DFR', 'FR'], ['DBR', 'BR'], ['DBL', 'BL'], ['DFL', 'FL']];
const pairSlots = () => PAIR_SLOTS.map(([c, e]) => [pieces.cornerSlot(3, c), pieces.edgeSlot(3, e)]);

// The stage names are written for white at the bottom and yellow on top.
const recolour = (text, t) =>
  text.replace(/\b(white|yellow|White|Yellow)\b/g, (w) => {
    const name = COLOR_NAMES[/^[wW]/.test(w) ? t[3] : t[0]];
    return w[0] === w[0].toUpperCase() ? name[0].toUpperCase() + name.slice(1) : name;
  });

// A whole-cube turn is a step of the solve but no move; every other turn,
// a block turn included, counts one (the half-turn metric the page uses).
const moveCount = (moves, from, to) => {
  let n = 0;
  for (let i = from; i < to; i++) if (!isRotation(moves[i].move)) n++;
  return n;
};

// The timed moves as given, or a message naming the first that is not one:
// [{ move: 'R', t: 0 }, …], times in milliseconds from the start, not
// falling back.
function readTimedMoves(N, moves) {
  if (!Array.isArray(moves)) return { error: 'The moves are not a list.' };
  let last = -Infinity;
  for (let i = 0; i < moves.length; i++) {
    const m = moves[i];
    const t = m?.t;
    if (typeof m?.move !== 'string' || !Number.isFinite(t) || t < last) return { error: `Move ${i + 1} is not a timed move.` };
    try {
      readMove(m.move);
      movePerm(N, m.move);
    } catch {
      return { error: `Move ${i + 1} ("${m.move}") is not a turn of the ${N}×${N}.` };
    }
    last = t;
  }
  return { moves };
}

// The splits of one solve: `scrambled` is the cube as the solve began (the
// scramble applied), `moves` the timed moves, `inspectionMs` the time taken
// before the first (kept as given). Answers
//   { solved, colour, stages: [{ name, end, moves, ms, recognitionMs, tps, pairs? }],
//     wrongAfter }
// where `end` is the index of the stage's last move (-1: done before the
// first), `recognitionMs` the pause from the previous stage's last move to
// this stage's first, `pairs` (3×3 speed) each F2L pair's end and time,
// and `wrongAfter` (an unsolved end only) the number of moves that still
// kept the last stage reached.
function findSplits(N, method, scrambled, timedMoves) {
  const read = readTimedMoves(N, timedMoves);
  if (read.error) return { solved: false, error: read.error, stages: [], colour: null, wrongAfter: 0 };
  const moves = read.moves;
  const defs = stagesFor(N, method);
  const perms = holdPerms(N);
  // States after 0, 1, … moves.
  const states = [scrambled];
  for (const m of moves) states.push(applyMoves(N, states[states.length - 1], [m.move]));
  const solved = isSolved(states[states.length - 1], N);

  // Stage k is reached at the first state, from where stage k-1 was, in
  // which some hold satisfies its goal with the first stage's colour at the
  // bottom.
  let colour = null;
  const reached = [];
  let from = 0;
  let pairsAt = null;
  for (let k = 0; k < defs.length; k++) {
    let at = -1;
    let hold = null;
    for (let i = from; i < states.length && at < 0; i++) {
      for (const to of perms) {
        const s = held(states[i], to);
        const t = faceColours(N, s);
        if (colour !== null && t[3] !== colour) continue;
        if (defs[k].done(s, t)) {
          at = i;
          hold = { to, t };
          break;
        }
      }
    }
    if (at < 0) break;
    if (colour === null) colour = hold.t[3];
    if (N === 3 && method === 'speed' && k === 1) pairsAt = pairEnds(states, from, at, colour, perms, defs[0].done);
    reached.push({ def: defs[k], at, t: hold.t });
    from = at;
  }

  const timeAt = (i) => (i <= 0 ? 0 : moves[i - 1].t);
  const stages = reached.map((r, k) => {
    const start = k ? reached[k - 1].at : 0;
    const first = firstTurn(moves, start, r.at);
    const ms = timeAt(r.at) - timeAt(start);
    const recognitionMs = first < 0 ? 0 : Math.max(0, moves[first].t - timeAt(start));
    const n = moveCount(moves, start, r.at);
    const stage = { name: recolour(r.def.name, r.t), end: r.at - 1, moves: n, ms, recognitionMs, tps: ms > 0 ? (n * 1000) / ms : 0 };
    if (pairsAt && k === 1)
      stage.pairs = pairsAt.map((at, j) => {
        const prev = j ? pairsAt[j - 1] : start;
        return { end: at - 1, moves: moveCount(moves, prev, at), ms: timeAt(at) - timeAt(prev) };
      });
    return stage;
  });
  const last = reached.length ? reached[reached.length - 1].at : 0;
  return {
    solved,
    colour: colour === null ? null : COLOR_NAMES[colour],
    stages,
    wrongAfter: solved ? null : wrongAfter(N, states, reached, perms, colour, last),
  };
}

// The first move in [from, to) that turns a layer (the pause before a
// stage ends at it).
function firstTurn(moves, from, to) {
  for (let i = from; i < to; i++) if (!isRotation(moves[i].move)) return i;
  return -1;
}

// Where the count of finished F2L pairs (cross kept) first reaches 1, 2, 3
// and 4, between the cross and the end of F2L; pairs finished during the
// cross end with it.
function pairEnds(states, from, to, colour, perms, crossDone) {
  const slots = pairSlots();
  const ends = [];
  for (let i = from; i <= to && ends.length < 4; i++) {
    let best = 0;
    for (const p of perms) {
      const s = held(states[i], p);
      const t = faceColours(3, s);
      if (t[3] !== colour || !crossDone(s, t)) continue;
      const n = slots.filter((slot) => pieces.piecesSolved(3, s, t, slot)).length;
      best = Math.max(best, n);
    }
    while (ends.length < best) ends.push(i);
  }
  while (ends.length < 4) ends.push(to);
  return ends;
}

// How many moves kept the last stage reached: past that point it was never
// whole again, so the mistake is at or before the next move.
function wrongAfter(N, states, reached, perms, colour, last) {
  if (!reached.length) return 0;
  const def = reached[reached.length - 1].def;
  let keptTo = last;
  for (let i = last; i < states.length; i++) {
    const ok = perms.some((to) => {
      const s = held(states[i], to);
      const t = faceColours(N, s);
      return t[3] === colour && def.done(s, t);
    });
    if (ok) keptTo = i;
  }
  return keptTo;
}

// What the trainer's own solution of the same cube spends on each stage,
// beside the cuber's: [{ name, yours, engine }] in moves, one row per stage
// of the method (a stage the cuber's solve never reached has no `yours`).
function againstEngine(N, method, scrambled, splits) {
  const engine = solve(N, scrambled, method);
  return engine.stages.map((st, k) => ({
    name: splits.stages[k]?.name ?? st.name,
    yours: splits.stages[k]?.moves ?? null,
    engine: st.steps.reduce((n, step) => n + step.moves.filter((m) => !isRotation(m)).length, 0),
  }));
}

export { findSplits, readTimedMoves, againstEngine };
