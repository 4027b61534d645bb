// A stored solve's moves read by stage, for its detail: the splits of the
// method (time, moves, turns per second, the pause before each), what the
// trainer's own solution spends on each stage, the reconstruction as text
// with the stages marked, and the same as a solution the player can show.
// Pure: a solve in, plain values out; nothing is invented past the point
// where a reconstruction stopped keeping its stages.
import { againstEngine, findSplits } from '../engine/splits.js';
import { methodsFor } from '../engine/solver.js';
import { scrambledFrom } from '../scramble/hold.js';
import { timedMoves } from './store/schema.js';

// The method a solve is split by: the page's, where the puzzle has it and it
// has stages worth the name (the shortest solve is one stage), else the
// speed method.
const splitMethod = (N, method) => (method !== 'shortest' && methodsFor(N).includes(method) ? method : 'speed');

// { method, solved, stages: [{ name, ms, moves, tps, recognitionMs, engine, text }],
//   wrongAfter, rest, solution } or null for a solve without moves; `error`
// when its scramble or moves are not ones this cube turns.
// `engine: false` leaves out the trainer's own solution (the statistics
// need only the splits, and solving is the dear part).
function solveBreakdown(N, method, x, { engine: withEngine = true } = {}) {
  const timed = timedMoves(x);
  if (!timed.length) return null;
  const m = splitMethod(N, method);
  let scrambled;
  try {
    scrambled = scrambledFrom(N, x.scramble ? x.scramble.split(/\s+/).filter(Boolean) : []);
  } catch (e) {
    return { method: m, error: `its scramble is not one this page turns (${e.message})` };
  }
  const splits = findSplits(N, m, scrambled, timed);
  if (splits.error) return { method: m, error: splits.error };
  let engine = [];
  try {
    if (withEngine) engine = againstEngine(N, m, scrambled, splits);
  } catch {
    // No engine solution to compare with (a cube the engine cannot read): the splits stand alone.
  }
  const moves = timed.map((t) => t.move);
  let from = 0;
  const stages = splits.stages.map((st, k) => {
    const own = moves.slice(from, st.end + 1);
    from = Math.max(from, st.end + 1);
    return { name: st.name, ms: st.ms, moves: st.moves, tps: st.tps, recognitionMs: st.recognitionMs, engine: engine[k]?.engine ?? null, text: own.join(' ') };
  });
  // What came after the last stage reached (all of it, on an unsolved end).
  const rest = moves.slice(from);
  const solution = {
    N,
    stages: [
      ...stages.map((st) => ({ name: st.name, goal: `${st.moves} moves in ${(st.ms / 1000).toFixed(2)} s`, steps: [{ name: st.name, moves: st.text ? st.text.split(' ') : [] }] })),
      ...(rest.length ? [{ name: 'Not solved', goal: 'These moves never reached the next stage.', steps: [{ name: 'Not solved', moves: rest }] }] : []),
    ],
    moveCount: moves.length,
    summary: `Your solve, ${moves.length} moves${splits.solved ? '' : ', not solved'}`,
  };
  return { method: m, solved: splits.solved, stages, wrongAfter: splits.solved ? null : splits.wrongAfter, rest: rest.join(' '), solution };
}

// A solve as the per-stage statistics read it ({ penalty, splits: [{ name,
// ms, moves? }] }), or null without splits: the stages its moves reached,
// else its phases timed by hand ("Phase 1", …), else none.
function stageSplits(N, method, x, breakdown = solveBreakdown) {
  if (x.moves) {
    const b = breakdown(N, method, x, { engine: false });
    if (b && !b.error && b.stages.length) return { penalty: x.penalty, splits: b.stages.map((st) => ({ name: st.name, ms: st.ms, moves: st.moves })) };
  }
  if (x.phases) {
    const ends = [...x.phases, x.ms];
    return { penalty: x.penalty, splits: ends.map((t, i) => ({ name: `Phase ${i + 1}`, ms: t - (i ? ends[i - 1] : 0) })) };
  }
  return null;
}

// The reconstruction as text: a line per stage, its moves and its name.
function reconstructionText(b) {
  const lines = b.stages.map((st) => `${st.text || '(none)'}  // ${st.name}`);
  if (!b.solved) lines.push(`${b.rest || '(none)'}  // not solved: went wrong after move ${b.wrongAfter}`);
  return lines.join('\n');
}

export { solveBreakdown, stageSplits, reconstructionText, splitMethod };
