// Turns a puzzle state into a staged solution: every stage lists named steps
// and is checked to end with its goal reached, and the whole solution is
// checked to solve the puzzle before anyone sees it.
(function (ns) {
  'use strict';
  const { applyMoves, invertMoves, isSolved, simplify, beginner2, speed2, targets2, beginner3, speed3, targets3 } = ns;

  const METHODS = {
    2: { beginner: beginner2, speed: speed2, targets: targets2 },
    3: { beginner: beginner3, speed: speed3, targets: targets3 },
  };

  function stagesFor(N, method) {
    if (N === 4) return [UNDO_STAGE];
    return METHODS[N][method];
  }

  const UNDO_STAGE = {
    name: 'Undo the scramble',
    goal: 'The cube is solved by playing its scramble backwards.',
  };

  class SolveError extends Error {}

  // `history` is the list of turns that took a solved cube to `state`, when
  // the page knows it (after a scramble or turns made here), else null.
  function solve(N, state, method = 'beginner', history = null) {
    if (isSolved(state, N)) return finish(N, []);
    if (N === 4) return solveByUndo(state, history);
    const def = METHODS[N];
    const targets = def.targets(state);
    const stages = [];
    let s = state;
    for (const stage of def[method]) {
      const steps = stage.steps(s, targets);
      for (const step of steps) s = applyMoves(N, s, step.moves);
      if (!stage.done(s, targets)) throw new Error(`stage "${stage.name}" ended without reaching its goal`);
      stages.push({ name: stage.name, goal: stage.goal, steps });
    }
    if (!isSolved(s, N)) throw new Error('the solution does not solve the cube');
    return finish(N, stages);
  }

  function solveByUndo(state, history) {
    if (!history) {
      throw new SolveError(
        'This 4×4 was painted by hand. For now the 4×4 is solved by undoing the turns that made it: scramble it here, or turn it from a solved state.',
      );
    }
    const moves = simplify(invertMoves(history));
    const end = applyMoves(4, state, moves);
    if (!isSolved(end, 4)) throw new Error('the recorded turns do not match this cube');
    return finish(4, [{ name: UNDO_STAGE.name, goal: UNDO_STAGE.goal, steps: [{ name: 'Scramble, reversed', moves }] }]);
  }

  function finish(N, stages) {
    const moveCount = stages.reduce((n, st) => n + st.steps.reduce((m, step) => m + step.moves.length, 0), 0);
    const summary = `${moveCount} ${moveCount === 1 ? 'move' : 'moves'} in ${stages.length} ${stages.length === 1 ? 'stage' : 'stages'}`;
    return { N, stages, moveCount, summary };
  }

  Object.assign(ns, { stagesFor, SolveError, solve });
})((globalThis.QPrism ??= {}));
