// Stage drills: cases of one stage of a method, each with a set-up for the
// user's own solved cube. A case is what the stage's solution does, named by
// its algorithms (turns of the top alone do not make a different case). The
// cases are found by solving random cubes; a deck hands out every case found
// once before any comes again, and keeps looking for cases it has not seen.
import * as cube from '../model/sticker-cube.js';
import * as solver from '../engine/solver.js';
import { setupOfState } from '../engine/case-setup.js';
const { applyMoves, invertMove, invertMoves, isRotation, isSolved, randomScramble, sameState, simplify, solvedState } = cube;
const { solve } = solver;

const onlyTopTurns = (moves) => moves.every((m) => /^U(2|'|2')?$/.test(m));

// The case a stage's steps solve: the names of its algorithms.
const caseName = (steps) =>
  steps
    .filter((s) => !onlyTopTurns(s.moves))
    .map((s) => s.name)
    .join(' · ');

// The colour each face of the case's cube is named by, where no centre fixes
// it (the 2×2, and the 4×4 whose centres the solution may still be
// building): the solved cube the rest of the solution ends on, carried back
// through its whole-cube turns. Null where the centres name the faces.
function facesOf(N, state, rest) {
  if (N % 2 === 1) return null;
  let s = applyMoves(N, state, rest);
  if (!isSolved(s, N)) return null;
  for (let i = rest.length - 1; i >= 0; i--) if (isRotation(rest[i])) s = applyMoves(N, s, [invertMove(rest[i])]);
  return Array.from({ length: 6 }, (_, f) => s[f * N * N]);
}

// One case from a cube scrambled with `moves`, or null when the stage is
// already done on that cube, or done but for a turn of the top: a skip is
// nothing to practise, and would come up named after no algorithm.
function caseFrom(N, method, si, moves) {
  const start = applyMoves(N, solvedState(N), moves);
  const full = solve(N, start, method);
  const stage = full.stages[si];
  if (!stage || stage.steps.every((s) => onlyTopTurns(s.moves))) return null;
  const before = full.stages.slice(0, si).flatMap((st) => st.steps.flatMap((s) => s.moves));
  const rest = full.stages.slice(si).flatMap((st) => st.steps.flatMap((s) => s.moves));
  const state = applyMoves(N, start, before);
  // Two ways to reach the case from a solved cube: the scramble and the
  // stages before, or the rest of the solution backwards. The shorter one.
  const forward = simplify([...moves, ...before]);
  const backward = simplify(invertMoves(rest));
  // Going backwards only works when the solution ends in the home
  // orientation (a 4×4 has no fixed centres to keep it there).
  const homeBack = sameState(applyMoves(N, solvedState(N), backward), state);
  let setup = homeBack && backward.length < forward.length ? backward : forward;
  // The searched way is far shorter than either (a 3×3 last-layer stage's
  // were 50 turns and more).
  const searched = setupOfState(N, state);
  if (searched && searched.length < setup.length) setup = searched;
  const name = caseName(stage.steps);
  // A 4×4's searched set-up takes a second or more: the drill asks the
  // scramble worker for it (setup4Job), and shows this one only if that fails.
  const final = N !== 4;
  return { N, method, stage: si, stageName: stage.name, goal: stage.goal, setup, final, state, faces: facesOf(N, state, rest), steps: stage.steps, name, key: name, stageCount: full.stages.length };
}

function createDeck({ N, method, stage, scramble = (n) => randomScramble(n), random = Math.random }) {
  const found = new Map(); // key -> first case seen
  const done = new Set();
  let tries = 0;

  function sample() {
    tries++;
    const c = caseFrom(N, method, stage, scramble(N));
    if (c && !found.has(c.key)) found.set(c.key, c);
    return c;
  }

  // The next case: a fresh cube when it gives a case not yet drawn this
  // round, otherwise a case found earlier and not yet drawn; when every case
  // found has been drawn, a new round begins.
  function next({ samples = 6 } = {}) {
    let pick = null;
    let any = null;
    let tried = 0;
    // A stage can be done by luck on a random cube: those cubes do not count.
    for (let i = 0; i < 60 && tried < samples; i++) {
      const c = sample();
      if (!c) continue;
      tried++;
      any = any || c;
      if (!done.has(c.key)) {
        pick = c;
        break;
      }
    }
    if (!pick) {
      const left = [...found.values()].filter((c) => !done.has(c.key));
      if (left.length) pick = left[Math.floor(random() * left.length)];
    }
    if (!pick) {
      done.clear();
      pick = any ?? [...found.values()][0] ?? null;
    }
    if (!pick) throw new Error('no case of this stage came up');
    done.add(pick.key);
    return pick;
  }

  // Looks for more cases between attempts; `count` cubes at a time.
  function explore(count = 3) {
    for (let i = 0; i < count; i++) sample();
  }

  return {
    next,
    explore,
    get found() {
      return found.size;
    },
    get left() {
      return [...found.keys()].filter((k) => !done.has(k)).length;
    },
    get tries() {
      return tries;
    },
  };
}

export { caseFrom, caseName, createDeck, facesOf };
