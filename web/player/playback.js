// The playback model: a solution laid out as one position per move, and what
// the page shows at each position. No document here, so every rule about
// positions, stages and the step card is checked in node.
import * as cube from '../model/sticker-cube.js';
const { applyMoves, invertMove, isRotation, isSolved } = cube;

const movesText = (n) => `${n} ${n === 1 ? 'move' : 'moves'}`;

// A step's moves as the card counts them: whole-cube turns are no moves, and
// a step of them alone says what it is.
function stepCount(moves) {
  const n = moves.filter((m) => !isRotation(m)).length;
  return n || !moves.length ? movesText(n) : 'a whole-cube turn';
}

// Position p means "after p moves": states[p] is the cube shown there.
function layout(N, start, solution) {
  const timeline = [];
  const states = [start];
  let s = start;
  solution.stages.forEach((stage, si) =>
    stage.steps.forEach((step, sti) =>
      step.moves.forEach((move, index) => {
        timeline.push({ stage: si, step: sti, index, move });
        s = applyMoves(N, s, [move]);
        states.push(s);
      }),
    ),
  );
  const total = timeline.length;
  // Moves as the solution's summary counts them: a whole-cube turn is a
  // position to step through but no move. turns[p]: moves made by position p.
  const turns = [0];
  timeline.forEach((t, i) => turns.push(turns[i] + (isRotation(t.move) ? 0 : 1)));
  // Where each stage starts. A stage with no moves (already done on this
  // cube) starts where the next move is, so it can still be visited.
  const starts = [];
  let at = 0;
  solution.stages.forEach((stage) => {
    starts.push(at);
    at += stage.steps.reduce((a, st) => a + st.moves.length, 0);
  });
  return { N, solution, timeline, states, total, starts, turns, faces: faceNames(N, states, timeline) };
}

// The colour each face gets once solved, at each position, where no centre
// fixes it (the 2×2, the 4×4): a 4×4 whose centres are still being built
// would otherwise be named by whichever colour its centres show most, and
// the names would change from move to move. The solved cube at one end of
// the playback (the end of a solution, or the start of a scramble turned in
// from solved) names the faces, carried through the whole-cube turns in
// between. null where the centres name the faces, or neither end is solved.
function faceNames(N, states, timeline) {
  const total = timeline.length;
  const n2 = N * N;
  const colours = (s) => Array.from({ length: 6 }, (_, f) => s[f * n2]);
  const fromEnd = isSolved(states[total], N);
  if (N % 2 === 1 || !(fromEnd || isSolved(states[0], N))) return null;
  const out = new Array(total + 1);
  let s = states[fromEnd ? total : 0];
  out[fromEnd ? total : 0] = colours(s);
  if (fromEnd)
    for (let p = total - 1; p >= 0; p--) {
      if (isRotation(timeline[p].move)) s = applyMoves(N, s, [invertMove(timeline[p].move)]);
      out[p] = colours(s);
    }
  else
    for (let p = 1; p <= total; p++) {
      if (isRotation(timeline[p - 1].move)) s = applyMoves(N, s, [timeline[p - 1].move]);
      out[p] = colours(s);
    }
  return out;
}

const clamp = (model, p) => Math.max(0, Math.min(Math.round(Number(p) || 0), model.total));

// The position a point on the timeline stands for, 0 ≤ fraction ≤ 1.
const positionAt = (model, fraction) => clamp(model, fraction * model.total);

const stageLength = (model, si) => model.solution.stages[si].steps.reduce((a, st) => a + st.moves.length, 0);
const stageTurns = (model, si) => model.turns[model.starts[si] + stageLength(model, si)] - model.turns[model.starts[si]];

// The stage a position belongs to: the one whose next move it is; at the
// end, none. `visit` names a stage the user asked for, which wins while
// the position is its start (an already-done stage has no moves of its own).
function stageAt(model, p, visit = -1) {
  if (visit >= 0 && model.starts[visit] === p) return visit;
  return p < model.total ? model.timeline[p].stage : -1;
}

function stageMarks(model, p, visit = -1) {
  const cur = stageAt(model, p, visit);
  return model.solution.stages.map((stage, si) => {
    const n = stageLength(model, si);
    return {
      current: si === cur,
      past: cur === -1 ? model.total > 0 : si < cur,
      count: n ? movesText(stageTurns(model, si)) : 'done',
    };
  });
}

// What the step card shows at position p.
function show(model, p, visit = -1) {
  const { timeline, total, solution } = model;
  const v = stageAt(model, p, visit);
  if (v >= 0 && stageLength(model, v) === 0) {
    return { kind: 'already', stage: v, name: solution.stages[v].name, goal: solution.stages[v].goal };
  }
  if (p >= total) return { kind: total ? 'end' : 'solved' };
  // The step that the next move belongs to; once inside a step, the move
  // just made is shown on its own.
  const at = timeline[p];
  const inside = p > 0 && timeline[p - 1].stage === at.stage && timeline[p - 1].step === at.step;
  const cur = inside ? timeline[p - 1] : at;
  const step = solution.stages[cur.stage].steps[cur.step];
  const first = p - (inside ? cur.index + 1 : 0);
  return {
    kind: 'step',
    stage: cur.stage,
    step: cur.step,
    inside,
    move: inside ? cur.move : null,
    // Each move of the step: its text, whether it is made, whether it is
    // next, and the position that shows it made.
    moves: step.moves.map((move, k) => ({
      move,
      done: inside && k <= cur.index,
      next: k === (inside ? cur.index + 1 : 0),
      position: first + k + 1,
    })),
  };
}

// Counted as the summary counts; a solution of whole-cube turns alone counts its positions.
function progressLabel(model, p) {
  if (!model.total) return 'No moves';
  const all = model.turns[model.total];
  return all ? `Move ${model.turns[p]} of ${all}` : `Move ${p} of ${model.total}`;
}

// The move whose turn leads into position p, if any.
const moveInto = (model, p) => (p > 0 && p <= model.total ? model.timeline[p - 1].move : null);

export { layout, clamp, positionAt, stageAt, stageMarks, show, progressLabel, moveInto, movesText, stepCount };
