// Turns a puzzle state into a staged solution: every stage lists named steps
// and is checked to end with its goal reached, and the whole solution is
// checked to solve the puzzle before anyone sees it.
QPrism.define('solver', ['cube', 'solve2', 'solve3', 'solve4'], function (cube, solve2, solve3, solve4) {
  'use strict';
  const { applyMoves, isSolved } = cube;
  const { beginner2, speed2, targets2 } = solve2;
  const { beginner3, speed3, targets3 } = solve3;
  const { beginner4, speed4, targets4 } = solve4;

  const METHODS = {
    2: { beginner: beginner2, speed: speed2, targets: targets2 },
    3: { beginner: beginner3, speed: speed3, targets: targets3 },
    4: { beginner: beginner4, speed: speed4, targets: targets4 },
  };

  const stagesFor = (N, method) => METHODS[N][method];

  // Every size is solved from its stickers alone, so a cube painted by hand
  // and a scrambled one are treated alike.
  function solve(N, state, method = 'beginner') {
    if (isSolved(state, N)) return finish(N, []);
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

  function finish(N, stages) {
    const moveCount = stages.reduce((n, st) => n + st.steps.reduce((m, step) => m + step.moves.length, 0), 0);
    const summary = `${moveCount} ${moveCount === 1 ? 'move' : 'moves'} in ${stages.length} ${stages.length === 1 ? 'stage' : 'stages'}`;
    return { N, stages, moveCount, summary };
  }

  return { stagesFor, solve };
});
